#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/UiQueue.h"
#include "platform/display/DeviceEvents.h"
#include "platform/display/Stage.h"

namespace roulette {

// Line commands from a script, one reply line each ("ok" or "error: REASON") once the command
// has taken effect; commands run one after another on the UI thread:
//   press X Y | move X Y | release X Y | tap X Y     stage coordinates
//   key NAME      Enter Escape Backspace Delete Tab Left Right Back Home Menu
//   text STRING   typed into the focused field
//   event NAME    background foreground exit network landscape portrait back home menu
//   wait MS       lets that much time run with the loop going
//   snapshot FILE.png | tree FILE.json (tree -: the tree as the reply line) | quit
//   frames        the frames drawn since the last frames command, timed wake-up to present
//   floor N       N frames of one full-window texture copy and present, timed the same way
//   window W H    resizes the window to W x H pixels
//   await PATH [MS]  replies once the part at PATH shows (it and its containers visible) in a
//                 presented frame; an error after MS (10000) without it
// End of input counts as quit.
class AutomationChannel {
  public:
    struct Hooks {
        std::function<bool(const std::string& file, std::string& error)> snapshot;
        std::function<void()> exitNotice;  // event exit: what closing the window does
        std::function<void()> quit;
        // The frame record as "n=.. p50=.. ...", or empty when frames are not recorded.
        std::function<std::string()> frames;
        std::function<std::string(int count)> floor;
        std::function<void()> requestFrame;
        std::function<bool(int width, int height)> resize;
    };

    static constexpr double kAwaitTimeoutMs = 10000;

    AutomationChannel(Stage& stage, Animator& animator, UiQueue& queue, DeviceEvents& deviceEvents,
                      Hooks hooks, std::ostream& replies);
    ~AutomationChannel();
    AutomationChannel(const AutomationChannel&) = delete;
    AutomationChannel& operator=(const AutomationChannel&) = delete;

    // Reads lines on a thread of its own and hands them to the UI thread.
    void listen(std::istream& in);
    // UI thread: queues one command line and runs what can run.
    void submit(const std::string& line);
    // UI thread: the script has ended; quits once the queued commands have run.
    void endOfInput();
    bool waiting() const { return waitTimer_ != nullptr; }
    // UI thread: a frame has reached the screen.
    void framePresented();

  private:
    struct Shared;

    void runQueued();
    // Returns the reply, or an empty string when the reply comes later.
    std::string execute(const std::string& line);
    std::string pointer(const std::string& verb, std::istream& args);
    std::string key(const std::string& name);
    std::string event(const std::string& name);
    std::string wait(std::istream& args);
    std::string tree(const std::string& file);
    std::string frames();
    std::string floor(std::istream& args);
    std::string window(std::istream& args);
    std::string await(std::istream& args);
    bool shows(const std::string& path) const;
    void endWait(const std::string& answer);
    void reply(const std::string& text);

    Stage& stage_;
    Animator& animator_;
    UiQueue& queue_;
    DeviceEvents& deviceEvents_;
    Hooks hooks_;
    std::ostream& replies_;
    std::deque<std::string> pending_;
    std::shared_ptr<Timer> waitTimer_;
    std::string awaited_;
    bool quitting_ = false;
    bool inputEnded_ = false;
    std::shared_ptr<Shared> shared_;
};

}  // namespace roulette
