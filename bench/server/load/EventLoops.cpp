/*
 * Creates at least one io_context, even for zero or negative threads, and runs each on its own
 * thread.
 */
#include "EventLoops.h"

#include <thread>

namespace roulette::server::load {

EventLoops::EventLoops(int threads) {
    for (int i = 0; i < std::max(threads, 1); ++i) {
        contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
    }
}

void EventLoops::run() {
    std::vector<std::thread> threads;
    for (auto& context : contexts_) {
        threads.emplace_back([&context] {
            // A context that ran out of work stays stopped, and run would return at once without
            // this.
            context->restart();
            context->run();
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

}  // namespace roulette::server::load
