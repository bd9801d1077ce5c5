/*
 * Hand-made SDL events go straight into loop.handle, and the tests compare what comes out: device
 * notices collected in heard and stage keys collected in keys. The desktop and phone fixtures
 * differ just in the DeviceForm passed to the loop, so the same input can be checked against both
 * sets of rules. No real input is needed, since each helper fills in one kind of event and
 * delivers it at once. The two tests at the end call loop.run() instead, with a task queued
 * beforehand that makes it return.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/SdlLoop.h"
#include "support/VirtualClock.h"

namespace roulette {
namespace {

// One key press and everything it must cause. Both lists are compared in full, so an empty list
// demands silence on that side.
struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    std::vector<DeviceEvent> heard;
    std::vector<Key> keys;
};

// Members are built in the order they are declared, and the loop is handed most of the ones above
// it, so it has to stay below them. On the way out it is then destroyed before the stage, the
// queue and the window.
class LoopFixture : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Set before a window or renderer exists, because each test builds its own after this has
        // run. The last argument overwrites a value already in the environment.
        setenv("ROULETTE_SOFTWARE_RENDERER", "1", 1);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // The default argument lets gtest build the fixture without arguments, while the phone fixture
    // passes its own form.
    explicit LoopFixture(DeviceForm form = DeviceForm::Desktop)
        : loop{window, renderer, stage, animator, queue, deviceEvents, form} {
        stage.addKeyListener([this](Key k) { keys.push_back(k); });
        for (DeviceEvent e :
             {DeviceEvent::Background, DeviceEvent::Foreground, DeviceEvent::Exit,
              DeviceEvent::Back, DeviceEvent::Home, DeviceEvent::Menu,
              DeviceEvent::OrientationLandscape, DeviceEvent::OrientationPortrait}) {
            // The notice e is captured by value, since the loop variable is gone by the time a
            // notice arrives.
            deviceEvents.add(e, [this, e] { heard.push_back(e); });
        }
    }

    void windowEvent(Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        event.window.windowID = window.id();
        loop.handle(event);
    }
    void appEvent(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        loop.handle(event);
    }
    // Without a scancode the press is known by its keycode alone. repeat marks the further
    // key-down events that SDL sends while a key is held.
    void key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, bool repeat = false,
             Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat ? 1 : 0;
        loop.handle(event);
    }
    // The window minimised, hidden and brought back, then the app's own trip to the background.
    void goAwayAndBack() {
        windowEvent(SDL_WINDOWEVENT_MINIMIZED);
        windowEvent(SDL_WINDOWEVENT_HIDDEN);
        windowEvent(SDL_WINDOWEVENT_RESTORED);
        windowEvent(SDL_WINDOWEVENT_SHOWN);
        heard.push_back(DeviceEvent::Exit);  // marks where the window events end
        appEvent(SDL_APP_WILLENTERBACKGROUND);
        appEvent(SDL_APP_DIDENTERFOREGROUND);
    }
    // Both lists are emptied before each press, so a row sees only its own results. EXPECT rather
    // than ASSERT lets the remaining rows run after a failure, and the message names the key and
    // modifiers.
    void pressEach(const std::vector<KeyCase>& cases) {
        for (const KeyCase& c : cases) {
            heard.clear();
            keys.clear();
            key(c.sym, c.scancode, false, c.mod);
            EXPECT_EQ(heard, c.heard) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
            EXPECT_EQ(keys, c.keys) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
        }
    }
    void displayEvent(Uint8 kind, Sint32 data1) {
        SDL_Event event{};
        event.type = SDL_DISPLAYEVENT;
        event.display.event = kind;
        event.display.data1 = data1;
        loop.handle(event);
    }

    SdlWindow window{"loop test", 1024, 600};
    SdlRenderer renderer{window.renderer(), "."};
    VirtualClock clock;
    Animator animator{clock};
    UiQueue queue;
    DeviceEvents deviceEvents;
    Stage stage;
    SdlLoop loop;
    std::vector<DeviceEvent> heard;
    std::vector<Key> keys;
};

class PhoneLoopFixture : public LoopFixture {
  protected:
    PhoneLoopFixture() : LoopFixture(DeviceForm::Phone) {}
};

// Four window events make just one Background and one Foreground: hiding after minimising, and
// showing after restoring, add nothing. The Exit in the middle is the marker from goAwayAndBack,
// and the pair after it comes from the app events.
TEST_F(PhoneLoopFixture, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    ASSERT_TRUE(window.ok());
    goAwayAndBack();
    EXPECT_EQ(heard,
              (std::vector{DeviceEvent::Background, DeviceEvent::Foreground, DeviceEvent::Exit,
                           DeviceEvent::Background, DeviceEvent::Foreground}));
}

// The marker comes first here, which proves that the window events before it raised no notice at
// all.
TEST_F(LoopFixture, OnADesktopMinimisingIsNoTripToTheBackgroundButTheAppLifecycleIs) {
    ASSERT_TRUE(window.ok());
    goAwayAndBack();
    EXPECT_EQ(heard,
              (std::vector{DeviceEvent::Exit, DeviceEvent::Background, DeviceEvent::Foreground}));
}

constexpr SDL_Scancode kNoScancode = SDL_SCANCODE_UNKNOWN;

// The Alt chords need Alt without Ctrl: Alt+Left is Back, but Ctrl+Alt+Left is still a plain Left
// for the stage. Num Lock does not spoil a chord, as the right Alt row shows. F10 is Menu only
// when bare, so Shift+F10 gives neither a notice nor a key.
TEST_F(LoopFixture, OnADesktopThePhoneKeysAreChordsAndEscapeIsNoBack) {
    pressEach({
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, {}, {}},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LALT, {DeviceEvent::Back}, {}},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_RALT | KMOD_NUM, {DeviceEvent::Back}, {}},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, {}, {Key::Left}},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL | KMOD_LALT, {}, {Key::Left}},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LALT, {DeviceEvent::Home}, {}},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, {}, {Key::LineStart}},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, {DeviceEvent::Menu}, {}},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_LSHIFT, {}, {}},
        {SDLK_MENU, SDL_SCANCODE_MENU, KMOD_NONE, {DeviceEvent::Menu}, {}},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE, {}, {}},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, KMOD_NONE, {DeviceEvent::Back}, {}},
        {SDLK_AC_HOME, SDL_SCANCODE_AC_HOME, KMOD_NONE, {DeviceEvent::Home}, {}},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, {}, {Key::Backspace}},
    });
}

// The reverse of the desktop table: Escape is Back even with Shift, the application key is Menu,
// and Alt+Left and F10 lose their special meaning. Rows with kNoScancode show that the keycode is
// enough.
TEST_F(PhoneLoopFixture, OnAPhoneTheDeviceKeysAndEscapeAreAsEver) {
    pressEach({
        {SDLK_ESCAPE, kNoScancode, KMOD_NONE, {DeviceEvent::Back}, {}},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LSHIFT, {DeviceEvent::Back}, {}},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, KMOD_NONE, {DeviceEvent::Back}, {}},
        {SDLK_AC_HOME, SDL_SCANCODE_AC_HOME, KMOD_NONE, {DeviceEvent::Home}, {}},
        {SDLK_MENU, kNoScancode, KMOD_NONE, {DeviceEvent::Menu}, {}},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE, {DeviceEvent::Menu}, {}},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LALT, {}, {Key::Left}},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, {}, {}},
    });
}

// One real press followed by two repeats. The two Backs are Alt+Left and the back key, both from
// the first pass, and Menu follows from the same pass. Backspace counts in all three passes, so
// holding it keeps deleting.
TEST_F(LoopFixture, AHeldDeviceKeyIsOnePressWhileHeldTypingKeysRepeat) {
    for (bool repeat : {false, true, true}) {
        key(SDLK_LEFT, SDL_SCANCODE_LEFT, repeat, KMOD_LALT);
        key(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, repeat);
        key(SDLK_MENU, SDL_SCANCODE_MENU, repeat);
        key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, repeat);
    }
    EXPECT_EQ(heard, (std::vector{DeviceEvent::Back, DeviceEvent::Back, DeviceEvent::Menu}));
    EXPECT_EQ(keys, (std::vector{Key::Backspace, Key::Backspace, Key::Backspace}));
}

TEST_F(PhoneLoopFixture, AHeldEscapeIsOneBack) {
    for (bool repeat : {false, true, true}) {
        key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, repeat);
    }
    EXPECT_EQ(heard, std::vector{DeviceEvent::Back});
}

// Flipped orientations give the same notice as the upright ones, and an unknown orientation gives
// none. The last row carries the portrait value in a different kind of display event, so the kind
// must be checked before data1 is read as an orientation.
TEST_F(LoopFixture, TurningTheDisplayIsAnOrientationNotice) {
    struct Case {
        Uint8 kind;
        Sint32 orientation;
        std::vector<DeviceEvent> heard;
    };
    const std::vector<Case> cases = {
        {SDL_DISPLAYEVENT_ORIENTATION,
         SDL_ORIENTATION_LANDSCAPE,
         {DeviceEvent::OrientationLandscape}},
        {SDL_DISPLAYEVENT_ORIENTATION,
         SDL_ORIENTATION_LANDSCAPE_FLIPPED,
         {DeviceEvent::OrientationLandscape}},
        {SDL_DISPLAYEVENT_ORIENTATION,
         SDL_ORIENTATION_PORTRAIT,
         {DeviceEvent::OrientationPortrait}},
        {SDL_DISPLAYEVENT_ORIENTATION,
         SDL_ORIENTATION_PORTRAIT_FLIPPED,
         {DeviceEvent::OrientationPortrait}},
        {SDL_DISPLAYEVENT_ORIENTATION, SDL_ORIENTATION_UNKNOWN, {}},
        {SDL_DISPLAYEVENT_CONNECTED, SDL_ORIENTATION_PORTRAIT, {}},
    };
    for (const auto& [kind, orientation, expected] : cases) {
        heard.clear();
        displayEvent(kind, orientation);
        EXPECT_EQ(heard, expected) << int(kind) << " " << orientation;
    }
}

// SDL can report both a window close and a quit for one closing, so the second request must not
// raise a second notice.
TEST_F(LoopFixture, QuitIsTheExitNoticeOnce) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    loop.handle(event);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(heard, std::vector{DeviceEvent::Exit});
}

TEST_F(LoopFixture, MouseReachesTheStageInLayoutCoordinates) {
    // Twice the 1024 x 600 layout in both directions, so window point 1000,300 becomes stage point
    // 500,150.
    stage.setWindowSize(2048, 1200);
    std::vector<Point> presses;
    stage.root().onPress([&](Event& e) { presses.push_back({e.stageX, e.stageY}); });
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 1000;
    event.button.y = 300;
    loop.handle(event);
    // ASSERT stops the test here when no press arrived, because the next lines read presses[0].
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_DOUBLE_EQ(presses[0].x, 500);
    EXPECT_DOUBLE_EQ(presses[0].y, 150);
}

TEST_F(LoopFixture, TheWheelReachesTheStageUnderThePointerAsStepsDownThePage) {
    stage.setWindowSize(2048, 1200);
    std::vector<std::string> wheels;
    stage.root().addListener(EventKind::Wheel, [&](Event& e) {
        wheels.push_back(std::to_string(int(e.stageX)) + "," + std::to_string(int(e.stageY)) + ":" +
                         std::to_string(e.wheelSteps));
    });
    auto wheel = [this](float y, Uint32 direction) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        // The cast cuts 0.5 to 0, so a half step can only be seen through preciseY.
        event.wheel.y = static_cast<Sint32>(y);
        event.wheel.preciseY = y;
        event.wheel.direction = direction;
        event.wheel.mouseX = 1000;
        event.wheel.mouseY = 300;
        loop.handle(event);
    };
    wheel(-1, SDL_MOUSEWHEEL_NORMAL);    // turned toward the player: down the page
    wheel(0.5f, SDL_MOUSEWHEEL_NORMAL);  // a touchpad's half step up
    wheel(1, SDL_MOUSEWHEEL_FLIPPED);    // natural scrolling reports it the other way
    wheel(0, SDL_MOUSEWHEEL_NORMAL);     // sideways only
    EXPECT_EQ(wheels, (std::vector<std::string>{"500,150:1.000000", "500,150:-0.500000",
                                                "500,150:1.000000"}));
}

TEST_F(LoopFixture, KeysAndTypingReachTheStage) {
    key(SDLK_RETURN);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(keys, (std::vector{Key::Enter, Key::Backspace}));
}

TEST_F(LoopFixture, RunEndsWhenAQueuedTaskQuits) {
    // Posted before run() starts, so the task waits in the queue until the loop takes it. If it
    // were never taken, run() would not return.
    queue.post([this] { loop.quit(); });
    loop.run();
    EXPECT_GE(loop.framesDrawn(), 0u);
}

// Closing gives one Exit notice and then keeps drawing frames for a while. Each frame moves the
// clock on by 50, so frames * 50 is the time that passed, and a loop that stopped at once would
// fall short of kCloseGraceMs.
TEST_F(LoopFixture, ExitNoticeEndsTheLoopAfterItsGrace) {
    queue.post([this] { loop.beginClose(); });
    int frames = 0;
    stage.addEnterFrameListener([&] {
        ++frames;
        clock.advance(50);
    });
    loop.run();
    EXPECT_EQ(heard, std::vector{DeviceEvent::Exit});
    EXPECT_GE(frames * 50, SdlLoop::kCloseGraceMs);
}

}  // namespace
}  // namespace roulette
