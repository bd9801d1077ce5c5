#pragma once

#include <memory>

#include "net/ReplyOwner.h"
#include "platform/anim/AnimationScope.h"

namespace roulette {

class Animator;
class LayoutLoader;
class Node;
class ServerExchange;
class Stage;

// The platform parts every screen visit works with; all outlive the visit.
struct VisitServices {
    Stage& stage;
    Animator& animator;
    LayoutLoader& layouts;
    ServerExchange& exchange;
};

// One visit of a screen, from the move to it until the move away: the layout subtree built
// for it, the replies owed to it, its tweens and timers. Its handlers are connections held by
// the visit. Ending the visit ends all of them; nothing started for it acts after it.
class ScreenVisit {
  public:
    virtual ~ScreenVisit();
    ScreenVisit(const ScreenVisit&) = delete;
    ScreenVisit& operator=(const ScreenVisit&) = delete;

    Node& root() const { return root_; }
    // Requests of the visit are sent under it.
    const ReplyOwner& replies() const { return replies_; }

    // The network came back or went away.
    virtual void reachabilityChanged(bool reachable) { (void)reachable; }

  protected:
    // Shows layout under holder for as long as the visit lasts.
    ScreenVisit(Node& holder, std::unique_ptr<Node> layout, VisitServices services);

    VisitServices services_;
    AnimationScope animations_;

  private:
    ReplyOwner replies_;
    Node& holder_;
    Node& root_;
};

}  // namespace roulette
