#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/anim/Animator.h"
#include "platform/core/UiQueue.h"
#include "platform/display/DeviceEvents.h"
#include "platform/display/Stage.h"
#include "platform/sdl/DeviceForm.h"
#include "platform/sdl/DeviceKeys.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace roulette {

// The UI thread's loop. SDL events become stage input and device events; queued tasks, timers,
// tweens and enter-frame handlers run; a frame runs only when something happened or is
// moving, at most 60 times a second, and draws and shows only what changed on the stage. Otherwise
// the loop sleeps until the next event or timer tick: in SDL_WaitEventTimeout, or, under the
// headless video drivers (whose events all come from this process, and for which SDL would poll
// every millisecond), on the UI queue.
//   the app's lifecycle (and on a phone also the window minimised/hidden and restored) ->
//   Background / Foreground, window close -> Exit (then a short grace for requests to leave,
//   then the loop ends), the device keys (DeviceKeys; a held key counts once) -> Back / Home /
//   Menu, the display turned to either landscape or portrait side -> OrientationLandscape /
//   OrientationPortrait, the mouse wheel -> the stage's wheel steps under the pointer.
class SdlLoop {
  public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    static constexpr double kCloseGraceMs = 300;
    // How long a headless wait lasts at most, so that SDL's own events (a signal's quit) come.
    static constexpr int kHeadlessWaitSliceMs = 250;

    SdlLoop(SdlWindow& window, SdlRenderer& renderer, Stage& stage, Animator& animator,
            UiQueue& queue, DeviceEvents& deviceEvents, DeviceForm form = currentDeviceForm());
    ~SdlLoop();
    SdlLoop(const SdlLoop&) = delete;
    SdlLoop& operator=(const SdlLoop&) = delete;

    void run();
    // One pass of the loop: waits at most timeoutMs (-1: until something happens, 0: not at all)
    // for events, then runs what is due. A browser calls it from its animation frames.
    void turn(int timeoutMs);
    // How long run() would wait now.
    int waitTimeoutMs() const;
    bool quitting() const { return quit_; }
    // Something moves or waits to be drawn: the next frame should come at the display's pace.
    bool busy() const;
    // A browser's animation frames already come at the display's rate: every turn may draw.
    void setPacedByDisplay(bool paced) { pacedByDisplay_ = paced; }
    void quit() { quit_ = true; }
    // The platform's exit notice, then closing.
    void beginClose();
    void requestFrame() { framePending_ = true; }
    // Frames that drew and showed something.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // Told of every wake-up and present; none by default.
    void setFrameStats(FrameStats* stats) { stats_ = stats; }
    void handle(const SDL_Event& event);
    // Background and Foreground, each raised once per change; for platforms that report the
    // page's or app's visibility themselves.
    void setBackground(bool background);

  private:
    bool waitEvent(SDL_Event& event, int timeoutMs);
    void frame(double nowMs);
    void syncWindowSize();
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleDisplayEvent(const SDL_DisplayEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    void handleWheel(const SDL_MouseWheelEvent& event);

    SdlWindow& window_;
    Stage& stage_;
    Animator& animator_;
    UiQueue& queue_;
    DeviceEvents& deviceEvents_;
    DeviceForm form_;
    DeviceKeys deviceKeys_;
    SdlPresenter presenter_;
    Uint32 wakeEvent_;
    bool headless_;
    bool quit_ = false;
    bool closing_ = false;
    double closeDeadlineMs_ = 0;
    bool background_ = false;
    bool framePending_ = true;
    bool pacedByDisplay_ = false;
    double nextFrameMs_ = 0;
    std::uint64_t framesDrawn_ = 0;
    FrameStats* stats_ = nullptr;
};

}  // namespace roulette
