#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/ListenerList.h"

namespace roulette {

class Animator;

// An interval timer like Flash's: after start() it ticks every delay ms; with a repeat count
// above 0 it stops after that many ticks and raises complete. stop() keeps the count;
// reset() stops and sets the count back to 0. Made by Animator::timer.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    Timer(Animator& animator, double delayMs, int repeatCount);

    ListenerId onTick(std::function<void()> handler, std::string key = {});
    ListenerId onComplete(std::function<void()> handler, std::string key = {});
    bool removeListener(ListenerId id);

    void start();
    void stop();
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    int repeatCount() const { return repeatCount_; }
    double delayMs() const { return delayMs_; }
    void setDelay(double delayMs) { delayMs_ = delayMs; }
    double nextDueMs() const { return dueMs_; }

    // Called by the animator when the tick is due.
    void fire();

  private:
    Animator& animator_;
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    double dueMs_ = 0;
    bool running_ = false;
    ListenerList<> tickListeners_;
    ListenerList<> completeListeners_;
};

}  // namespace roulette
