#pragma once

#include <memory>
#include <vector>

#include "Asio.h"

namespace roulette::server::load {

// A few single-threaded event loops, one per thread, that the connections are spread over.
class EventLoops {
  public:
    explicit EventLoops(int threads);

    boost::asio::io_context& at(std::size_t index) { return *contexts_[index % contexts_.size()]; }
    std::size_t size() const { return contexts_.size(); }
    // Runs every loop on its own thread until all of their work is done.
    void run();

  private:
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
};

}  // namespace roulette::server::load
