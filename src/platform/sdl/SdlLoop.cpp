/*
 * Runs the UI thread: each turn waits for an event, a queued task, a timer or the next frame,
 * passes input to the stage and the device events, runs the queue and draws at most one frame.
 * waitTimeoutMs() and turn() judge by the same state (framePending_, the animator, nextFrameMs_
 * and the close deadline), so a change to what makes a frame due belongs in both. Closing is a
 * grace period rather than an immediate stop: the loop keeps turning until the deadline.
 */
#include "platform/sdl/SdlLoop.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

namespace roulette {

namespace {

bool headlessVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver is null until SDL's video is initialised, and null counts as not headless, so
    // video has to be up before the loop is made.
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

SdlLoop::SdlLoop(SdlWindow& window, SdlRenderer& renderer, Stage& stage, Animator& animator,
                 UiQueue& queue, DeviceEvents& deviceEvents, DeviceForm form)
    : window_(window),
      stage_(stage),
      animator_(animator),
      queue_(queue),
      deviceEvents_(deviceEvents),
      form_(form),
      deviceKeys_(form),
      presenter_(window, renderer),
      wakeEvent_(SDL_RegisterEvents(1)),
      headless_(headlessVideoDriver()) {
    // Posting to the queue pushes an SDL event, because a loop asleep in SDL_WaitEvent would not
    // notice the task. The type is captured by value, so the handler does not reach into the loop.
    queue_.setWakeHandler([type = wakeEvent_] {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    syncWindowSize();
    // Making the renderer may hide and show the window again: that is no trip to the background.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
}

SdlLoop::~SdlLoop() {
    queue_.setWakeHandler({});
}

// Closing the last window brings both a window close and SDL_QUIT; the flag makes them raise Exit
// once and keeps the second from extending the deadline.
void SdlLoop::beginClose() {
    if (closing_) {
        return;
    }
    closing_ = true;
    closeDeadlineMs_ = animator_.clock().nowMs() + kCloseGraceMs;
    deviceEvents_.raise(DeviceEvent::Exit);
}

void SdlLoop::run() {
    while (!quit_) {
        turn(waitTimeoutMs());
    }
}

void SdlLoop::turn(int timeoutMs) {
    SDL_Event event;
    bool got = waitEvent(event, timeoutMs);
    if (stats_ != nullptr) {
        stats_->wake();
    }
    if (got) {
        handle(event);
        while (!quit_ && SDL_PollEvent(&event) == 1) {
            handle(event);
        }
        // Stays set if no frame is due yet, so a burst of events within one frame interval ends in
        // a single frame.
        framePending_ = true;
    }
    if (queue_.runPending() > 0) {
        framePending_ = true;
    }
    double now = animator_.clock().nowMs();
    if (closing_ && now >= closeDeadlineMs_) {
        quit_ = true;
    }
    auto nextTimer = animator_.nextTimerDueMs();
    bool moving = animator_.tweening() || stage_.hasEnterFrameListeners();
    // A due timer asks for a frame even when nothing moves, since frame() is where the animator is
    // updated.
    bool timerDue = nextTimer && *nextTimer <= now;
    bool frameDue = pacedByDisplay_ || now >= nextFrameMs_;
    if (!quit_ && (framePending_ || moving || timerDue) && frameDue) {
        frame(now);
    }
}

bool SdlLoop::busy() const {
    return framePending_ || animator_.tweening() || stage_.hasEnterFrameListeners();
}

// Milliseconds to sleep, 0 to poll, or -1 to sleep until an event.
int SdlLoop::waitTimeoutMs() const {
    double now = animator_.clock().nowMs();
    bool moving = animator_.tweening() || stage_.hasEnterFrameListeners();
    double wake = -1;
    if (framePending_ || moving) {
        wake = nextFrameMs_;
    } else if (auto nextTimer = animator_.nextTimerDueMs()) {
        // A timer waits for the frame slot too: if it is due at 105 and the next frame at 116,
        // waking at 105 would, unless the display paces the frames, find no frame allowed and spin
        // until 116.
        wake = std::max(*nextTimer, nextFrameMs_);
    }
    if (closing_) {
        // Tested first because -1 would win the min and hide the deadline.
        wake = wake < 0 ? closeDeadlineMs_ : std::min(wake, closeDeadlineMs_);
    }
    if (wake < 0) {
        return -1;
    }
    // Rounded up so the loop does not wake just short of the time: 116 less 110.4 is 5.6, giving
    // 6. A time already past gives 0.
    return static_cast<int>(std::clamp(std::ceil(wake - now), 0.0, double(INT_MAX)));
}

bool SdlLoop::waitEvent(SDL_Event& event, int timeoutMs) {
    if (timeoutMs == 0) {
        return SDL_PollEvent(&event) == 1;
    }
    if (!headless_) {
        return timeoutMs < 0 ? SDL_WaitEvent(&event) == 1
                             : SDL_WaitEventTimeout(&event, timeoutMs) == 1;
    }
    // A headless driver waits on the queue instead, in short slices, and looks for SDL events
    // before and after. This may return false before timeoutMs is over; run() then works out a
    // fresh timeout.
    if (SDL_PollEvent(&event) == 1) {
        return true;
    }
    int slice = timeoutMs < 0 ? kHeadlessWaitSliceMs : std::min(timeoutMs, kHeadlessWaitSliceMs);
    if (slice > 0) {
        queue_.waitFor(std::chrono::milliseconds(slice));
    }
    return SDL_PollEvent(&event) == 1;
}

void SdlLoop::frame(double nowMs) {
    // Tweens and enter-frame listeners go first so that their changes are in the picture
    // presented. Only a present that reports true is counted.
    animator_.update();
    stage_.dispatchEnterFrame();
    if (presenter_.present(stage_)) {
        if (stats_ != nullptr) {
            stats_->presented();
        }
        ++framesDrawn_;
    }
    framePending_ = false;
    // Measured from the start of the frame, so drawing time is part of the interval and a late
    // frame is not made up for by faster ones.
    nextFrameMs_ = nowMs + kFrameMs;
}

void SdlLoop::syncWindowSize() {
    int width = 0;
    int height = 0;
    window_.size(width, height);
    stage_.setWindowSize(width, height);
}

void SdlLoop::setBackground(bool background) {
    // A phone can report one trip through both app and window events; only a real change is passed
    // on.
    if (background_ == background) {
        return;
    }
    background_ = background;
    deviceEvents_.raise(background ? DeviceEvent::Background : DeviceEvent::Foreground);
}

void SdlLoop::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            beginClose();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setBackground(false);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_DISPLAYEVENT:
            handleDisplayEvent(event.display);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The renderer's targets or device lost their contents, so everything has to be drawn
            // again.
            stage_.damage().addAll();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                Point p = stage_.windowToStage(event.button.x, event.button.y);
                event.type == SDL_MOUSEBUTTONDOWN ? stage_.pointerDown(p.x, p.y)
                                                  : stage_.pointerUp(p.x, p.y);
            }
            break;
        case SDL_MOUSEWHEEL:
            handleWheel(event.wheel);
            break;
        case SDL_MOUSEMOTION: {
            Point p = stage_.windowToStage(event.motion.x, event.motion.y);
            stage_.pointerMove(p.x, p.y);
            break;
        }
        case SDL_KEYDOWN:
            handleKey(event.key);
            break;
        case SDL_TEXTINPUT:
            stage_.textInput(event.text.text);
            break;
        default:
            break;
    }
}

void SdlLoop::handleWindowEvent(const SDL_WindowEvent& event) {
    if (event.windowID != window_.id()) {
        return;
    }
    // A desktop window that is minimised or hidden plays on; only a phone's goes to the
    // background.
    bool phone = form_ == DeviceForm::Phone;
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (phone) {
                setBackground(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (phone) {
                setBackground(false);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            syncWindowSize();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            stage_.damage().addAll();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            beginClose();
            break;
        default:
            break;
    }
}

void SdlLoop::handleDisplayEvent(const SDL_DisplayEvent& event) {
    if (event.event != SDL_DISPLAYEVENT_ORIENTATION) {
        return;
    }
    switch (event.data1) {
        case SDL_ORIENTATION_LANDSCAPE:
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            deviceEvents_.raise(DeviceEvent::OrientationLandscape);
            break;
        case SDL_ORIENTATION_PORTRAIT:
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            deviceEvents_.raise(DeviceEvent::OrientationPortrait);
            break;
        default:
            break;
    }
}

void SdlLoop::handleWheel(const SDL_MouseWheelEvent& event) {
    float turned = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.preciseY : event.preciseY;
    if (turned == 0) {
        return;
    }
    Point p = stage_.windowToStage(event.mouseX, event.mouseY);
    // SDL counts a turn away from the player as positive; the stage counts steps down the page.
    stage_.wheel(p.x, p.y, -turned);
}

void SdlLoop::handleKey(const SDL_KeyboardEvent& event) {
    // Device keys come first, so Alt+Left on a desktop is Back while a plain Left goes on to the
    // stage.
    if (auto deviceEvent = deviceKeys_.eventFor(event.keysym)) {
        // A held device key is one press: each Back would send another logout.
        if (event.repeat == 0) {
            deviceEvents_.raise(*deviceEvent);
        }
        // Repeats end here as well, or a held Alt+Left would reach the stage as Left.
        return;
    }
    switch (event.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            stage_.keyDown(Key::Enter);
            break;
        case SDLK_BACKSPACE:
            stage_.keyDown(Key::Backspace);
            break;
        case SDLK_DELETE:
            stage_.keyDown(Key::Delete);
            break;
        case SDLK_TAB:
            stage_.keyDown(Key::Tab);
            break;
        case SDLK_LEFT:
            stage_.keyDown(Key::Left);
            break;
        case SDLK_RIGHT:
            stage_.keyDown(Key::Right);
            break;
        case SDLK_HOME:
            stage_.keyDown(Key::LineStart);
            break;
        case SDLK_END:
            stage_.keyDown(Key::LineEnd);
            break;
        default:
            break;
    }
}

}  // namespace roulette
