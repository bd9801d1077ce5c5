#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/anim/VirtualClock.h"
#include "platform/sdl/SdlLoop.h"

namespace roulette {
namespace {

class LoopFixture : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("ROULETTE_SOFTWARE_RENDERER", "1", 1);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    LoopFixture() {
        for (DeviceEvent e :
             {DeviceEvent::Background, DeviceEvent::Foreground, DeviceEvent::Exit,
              DeviceEvent::Back, DeviceEvent::Home, DeviceEvent::Menu,
              DeviceEvent::OrientationLandscape, DeviceEvent::OrientationPortrait}) {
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
    void key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat ? 1 : 0;
        loop.handle(event);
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
    SdlLoop loop{window, renderer, stage, animator, queue, deviceEvents};
    std::vector<DeviceEvent> heard;
};

TEST_F(LoopFixture, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    ASSERT_TRUE(window.ok());
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(heard, (std::vector{DeviceEvent::Background, DeviceEvent::Foreground}));
}

TEST_F(LoopFixture, DeviceKeysBecomeDeviceEvents) {
    key(SDLK_ESCAPE);
    key(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK);
    key(SDLK_AC_HOME, SDL_SCANCODE_AC_HOME);
    key(SDLK_MENU);
    EXPECT_EQ(heard, (std::vector{DeviceEvent::Back, DeviceEvent::Back, DeviceEvent::Home,
                                  DeviceEvent::Menu}));
}

TEST_F(LoopFixture, AHeldDeviceKeyIsOnePressWhileHeldTypingKeysRepeat) {
    std::vector<Key> keys;
    stage.addKeyListener([&](Key k) { keys.push_back(k); });
    for (bool repeat : {false, true, true}) {
        key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, repeat);
        key(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, repeat);
        key(SDLK_MENU, SDL_SCANCODE_MENU, repeat);
        key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, repeat);
    }
    EXPECT_EQ(heard, (std::vector{DeviceEvent::Back, DeviceEvent::Back, DeviceEvent::Menu}));
    EXPECT_EQ(keys, (std::vector{Key::Backspace, Key::Backspace, Key::Backspace}));
}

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

TEST_F(LoopFixture, QuitIsTheExitNoticeOnce) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    loop.handle(event);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(heard, std::vector{DeviceEvent::Exit});
}

TEST_F(LoopFixture, MouseReachesTheStageInLayoutCoordinates) {
    stage.setWindowSize(2048, 1200);
    std::vector<Point> presses;
    stage.root().onPress([&](Event& e) { presses.push_back({e.stageX, e.stageY}); });
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 1000;
    event.button.y = 300;
    loop.handle(event);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_DOUBLE_EQ(presses[0].x, 500);
    EXPECT_DOUBLE_EQ(presses[0].y, 150);
}

TEST_F(LoopFixture, KeysAndTypingReachTheStage) {
    std::vector<Key> keys;
    stage.addKeyListener([&](Key k) { keys.push_back(k); });
    key(SDLK_RETURN);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(keys, (std::vector{Key::Enter, Key::Backspace}));
}

TEST_F(LoopFixture, RunEndsWhenAQueuedTaskQuits) {
    queue.post([this] { loop.quit(); });
    loop.run();
    EXPECT_GE(loop.framesDrawn(), 0u);
}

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
