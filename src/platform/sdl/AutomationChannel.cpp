/*
 * Drives the app from a script: lines read on a detached thread are posted to the UI queue, kept
 * in order, and executed one at a time against the stage, the device events and the hooks. A
 * command either returns its reply at once, or returns an empty string and holds back the rest
 * until its timer or a presented frame ends it. The reader reaches the channel through a small
 * shared block whose pointer is cleared on destruction; command state is touched on the UI thread.
 */
#include "platform/sdl/AutomationChannel.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/display/TreeDump.h"

namespace roulette {

// What the reader thread shares with the UI side; the channel may go first.
struct AutomationChannel::Shared {
    std::mutex mutex;
    // Null once the channel is destroyed. Posted tasks read it without taking the mutex, so the
    // channel has to be destroyed on the UI thread.
    AutomationChannel* channel = nullptr;
};

AutomationChannel::AutomationChannel(Stage& stage, Animator& animator, UiQueue& queue,
                                     DeviceEvents& deviceEvents, Hooks hooks, std::ostream& replies)
    : stage_(stage),
      animator_(animator),
      queue_(queue),
      deviceEvents_(deviceEvents),
      hooks_(std::move(hooks)),
      replies_(replies),
      shared_(std::make_shared<Shared>()) {
    shared_->channel = this;
}

AutomationChannel::~AutomationChannel() {
    std::lock_guard lock(shared_->mutex);
    shared_->channel = nullptr;
    if (waitTimer_) {
        waitTimer_->stop();
    }
}

void AutomationChannel::listen(std::istream& in) {
    // Blocked in a read until the script ends, so it is left to end with the process.
    std::thread([shared = shared_, &in, &queue = queue_] {
        std::string line;
        // Returns false once the channel is gone, which ends the reader. The lock is held across
        // the post because the queue is only known to exist while the channel does.
        auto hand = [&](std::function<void(AutomationChannel&)> task) {
            std::lock_guard lock(shared->mutex);
            if (shared->channel == nullptr) {
                return false;
            }
            queue.post([shared, task = std::move(task)] {
                // Checked again when the task runs: the channel may have been destroyed while the
                // task sat in the queue.
                if (shared->channel != nullptr) {
                    task(*shared->channel);
                }
            });
            return true;
        };
        while (std::getline(in, line)) {
            if (!hand([line](AutomationChannel& channel) { channel.submit(line); })) {
                return;
            }
        }
        hand([](AutomationChannel& channel) { channel.endOfInput(); });
    }).detach();
}

void AutomationChannel::submit(const std::string& line) {
    pending_.push_back(line);
    runQueued();
}

void AutomationChannel::endOfInput() {
    inputEnded_ = true;
    runQueued();
}

// Stops at the first command that starts a wait; endWait() posts another call to carry on. For
// "wait 500" followed by "tap 10 20", the tap stays in pending_ until the timer has replied.
void AutomationChannel::runQueued() {
    while (!waiting() && !quitting_ && !pending_.empty()) {
        std::string line = std::move(pending_.front());
        pending_.pop_front();
        std::string answer = execute(line);
        if (!answer.empty()) {
            reply(answer);
        }
    }
    // The end of input takes effect only after the last command has replied, including a pending
    // wait. Setting quitting_ first keeps a second call from running the quit hook again.
    if (inputEnded_ && pending_.empty() && !waiting() && !quitting_) {
        quitting_ = true;
        if (hooks_.quit) {
            hooks_.quit();
        }
    }
}

void AutomationChannel::reply(const std::string& text) {
    replies_ << text << '\n' << std::flush;
}

std::string AutomationChannel::execute(const std::string& line) {
    std::istringstream args(line);
    std::string verb;
    args >> verb;
    if (verb.empty()) {
        return "error: empty command";
    }
    if (verb == "press" || verb == "move" || verb == "release" || verb == "tap") {
        return pointer(verb, args);
    }
    std::string rest;
    std::getline(args >> std::ws, rest);
    if (verb == "key") {
        return key(rest);
    }
    if (verb == "text") {
        // Cut from the raw line rather than from rest, which has lost its leading spaces: "text"
        // followed by two spaces and "ab" types one space and "ab". A bare "text" types an empty
        // string.
        stage_.textInput(line.size() > 5 ? line.substr(5) : std::string{});
        return "ok";
    }
    if (verb == "event") {
        return event(rest);
    }
    if (verb == "wait") {
        std::istringstream ms(rest);
        return wait(ms);
    }
    if (verb == "snapshot") {
        std::string error = "snapshots are not available";
        if (rest.empty()) {
            return "error: snapshot needs a file name";
        }
        return hooks_.snapshot && hooks_.snapshot(rest, error) ? "ok" : "error: " + error;
    }
    if (verb == "tree") {
        return tree(rest);
    }
    if (verb == "frames") {
        return frames();
    }
    if (verb == "floor") {
        std::istringstream count(rest);
        return floor(count);
    }
    if (verb == "window") {
        std::istringstream size(rest);
        return window(size);
    }
    if (verb == "await") {
        std::istringstream what(rest);
        return await(what);
    }
    if (verb == "quit") {
        // Replies before the hook runs, and returns an empty string so that runQueued() does not
        // answer twice. With quitting_ set, commands still queued are not run.
        quitting_ = true;
        reply("ok");
        if (hooks_.quit) {
            hooks_.quit();
        }
        return {};
    }
    return "error: unknown command '" + verb + "'";
}

std::string AutomationChannel::pointer(const std::string& verb, std::istream& args) {
    double x = 0;
    double y = 0;
    if (!(args >> x >> y)) {
        return "error: " + verb + " needs X Y";
    }
    if (verb == "press" || verb == "tap") {
        stage_.pointerDown(x, y);
    }
    if (verb == "move") {
        stage_.pointerMove(x, y);
    }
    if (verb == "release" || verb == "tap") {
        stage_.pointerUp(x, y);
    }
    return "ok";
}

std::string AutomationChannel::key(const std::string& name) {
    // These go straight to the device events, past the key rules for phone and desktop, so Escape
    // means Back on either. Home is the device key here, not the start of a text line.
    if (name == "Back" || name == "Escape") {
        deviceEvents_.raise(DeviceEvent::Back);
        return "ok";
    }
    if (name == "Home") {
        deviceEvents_.raise(DeviceEvent::Home);
        return "ok";
    }
    if (name == "Menu") {
        deviceEvents_.raise(DeviceEvent::Menu);
        return "ok";
    }
    std::optional<Key> key = keyFromName(name);
    if (!key) {
        return "error: unknown key '" + name + "'";
    }
    stage_.keyDown(*key);
    return "ok";
}

std::string AutomationChannel::event(const std::string& name) {
    std::optional<DeviceEvent> event = deviceEventFromName(name);
    if (!event) {
        return "error: unknown event '" + name + "'";
    }
    if (*event == DeviceEvent::Exit && hooks_.exitNotice) {
        hooks_.exitNotice();
    } else {
        deviceEvents_.raise(*event);
    }
    return "ok";
}

std::string AutomationChannel::wait(std::istream& args) {
    double ms = 0;
    if (!(args >> ms) || ms < 0) {
        return "error: wait needs a number of milliseconds";
    }
    waitTimer_ = animator_.timer(ms, 1);
    waitTimer_->onComplete([this] { endWait("ok"); });
    waitTimer_->start();
    return {};
}

// Ends wait and await alike, whether by the timer or by a presented frame. The timer is stopped
// and dropped first, so an await met by a frame cannot also time out. The next command runs from a
// posted task, not inside the timer callback or present listener that led here.
void AutomationChannel::endWait(const std::string& answer) {
    if (waitTimer_) {
        waitTimer_->stop();
        waitTimer_.reset();
    }
    awaited_.clear();
    reply(answer);
    queue_.post([shared = shared_] {
        if (shared->channel != nullptr) {
            shared->channel->runQueued();
        }
    });
}

std::string AutomationChannel::frames() {
    std::string record = hooks_.frames ? hooks_.frames() : std::string();
    return record.empty() ? "error: frames are not recorded" : "ok " + record;
}

std::string AutomationChannel::floor(std::istream& args) {
    int count = 0;
    if (!(args >> count) || count <= 0) {
        return "error: floor needs a number of frames";
    }
    std::string record = hooks_.floor ? hooks_.floor(count) : std::string();
    return record.empty() ? "error: frames are not recorded" : "ok " + record;
}

std::string AutomationChannel::window(std::istream& args) {
    int width = 0;
    int height = 0;
    if (!(args >> width >> height) || width <= 0 || height <= 0) {
        return "error: window needs W H";
    }
    if (!hooks_.resize || !hooks_.resize(width, height)) {
        return "error: the window cannot be resized";
    }
    return "ok";
}

std::string AutomationChannel::await(std::istream& args) {
    std::string path;
    std::string limit;
    double ms = kAwaitTimeoutMs;
    // A missing limit keeps the default, while one that does not start with a number is an error:
    // "await a" allows 10000 ms, "await a 250" allows 250, "await a x" fails.
    if (!(args >> path) || ((args >> limit) && !(std::istringstream(limit) >> ms)) || ms < 0) {
        return "error: await needs a part path and at most a number of milliseconds";
    }
    // Nothing left to draw: the screen already shows what the stage holds.
    if (shows(path) && stage_.damage().empty()) {
        return "ok";
    }
    awaited_ = path;
    waitTimer_ = animator_.timer(ms, 1);
    waitTimer_->onComplete([this, path, ms] {
        endWait("error: " + path + " did not show in " + std::to_string(std::lround(ms)) + " ms");
    });
    waitTimer_->start();
    // A frame is asked for because framePresented() is what notices the part; an idle loop might
    // otherwise present nothing before the timeout.
    if (hooks_.requestFrame) {
        hooks_.requestFrame();
    }
    return {};
}

void AutomationChannel::framePresented() {
    if (!awaited_.empty() && shows(awaited_)) {
        endWait("ok");
    }
}

// Walks from the part up to the root, so one hidden container is enough to fail. An unknown path
// counts as not shown, which lets a script await a part before it is created.
bool AutomationChannel::shows(const std::string& path) const {
    const Node* node = stage_.root().find(path);
    if (node == nullptr) {
        return false;
    }
    for (; node != nullptr; node = node->parent()) {
        if (!node->visible()) {
            return false;
        }
    }
    return true;
}

std::string AutomationChannel::tree(const std::string& file) {
    if (file.empty()) {
        return "error: tree needs a file name";
    }
    nlohmann::json dump = TreeDump::dump(stage_.root());
    dump["stage"] = {{"width", stage_.width()}, {"height", stage_.height()}};
    if (file == "-") {
        return dump.dump();
    }
    std::ofstream out(file);
    out << dump.dump(1) << '\n';
    return out ? "ok" : "error: cannot write " + file;
}

}  // namespace roulette
