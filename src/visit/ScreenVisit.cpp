/*
 * Attaches a visit's layout to its holder and, when the visit ends, stops replies and animations
 * before destroying the nodes.
 */
#include "visit/ScreenVisit.h"

#include "platform/display/Node.h"

namespace roulette {

ScreenVisit::ScreenVisit(Node& holder, std::unique_ptr<Node> layout, VisitServices services)
    : services_(services),
      animations_(services.animator),
      holder_(holder),
      root_(holder.addChild(std::move(layout))) {
}

ScreenVisit::~ScreenVisit() {
    replies_.leave();
    animations_.stopAll();
    holder_.destroyChild(root_);
}

}  // namespace roulette
