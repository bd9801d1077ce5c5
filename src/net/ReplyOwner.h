#pragma once

#include <memory>

namespace roulette {

// Held by a screen or panel page for one visit. Replies to requests sent under it are
// delivered only while that visit lasts; after leave(), enter() or the owner's end they are
// dropped without a word. Used on the UI thread only.
class ReplyOwner {
  public:
    class Ticket {
      public:
        bool isCurrent() const { return visit_ && *visit_; }

      private:
        friend class ReplyOwner;
        explicit Ticket(std::shared_ptr<const bool> visit) : visit_(std::move(visit)) {}
        std::shared_ptr<const bool> visit_;
    };

    ReplyOwner() : visit_(std::make_shared<bool>(true)) {}
    ~ReplyOwner() { leave(); }
    ReplyOwner(const ReplyOwner&) = delete;
    ReplyOwner& operator=(const ReplyOwner&) = delete;

    // Starts a new visit; replies owed to the previous one are dropped.
    void enter() {
        leave();
        visit_ = std::make_shared<bool>(true);
    }
    void leave() { *visit_ = false; }
    bool isCurrent() const { return *visit_; }

    Ticket ticket() const { return Ticket(visit_); }

  private:
    std::shared_ptr<bool> visit_;
};

}  // namespace roulette
