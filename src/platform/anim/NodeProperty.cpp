/*
 * Maps a NodeProperty to the matching getter or setter of Node, so that an animation can carry the
 * choice of property as a plain value. Both switches have to be extended together when an
 * enumerator is added.
 */
#include "platform/anim/NodeProperty.h"

namespace roulette {

double readProperty(const Node& node, NodeProperty property) {
    switch (property) {
        case NodeProperty::X:
            return node.x();
        case NodeProperty::Y:
            return node.y();
        case NodeProperty::ScaleX:
            return node.scaleX();
        case NodeProperty::ScaleY:
            return node.scaleY();
        case NodeProperty::Rotation:
            return node.rotation();
        case NodeProperty::Alpha:
            return node.alpha();
    }
    // Reached only by a value outside the cases above; writeProperty ignores such a value.
    return 0;
}

void writeProperty(Node& node, NodeProperty property, double value) {
    switch (property) {
        case NodeProperty::X:
            node.setX(value);
            break;
        case NodeProperty::Y:
            node.setY(value);
            break;
        case NodeProperty::ScaleX:
            node.setScaleX(value);
            break;
        case NodeProperty::ScaleY:
            node.setScaleY(value);
            break;
        case NodeProperty::Rotation:
            node.setRotation(value);
            break;
        case NodeProperty::Alpha:
            node.setAlpha(value);
            break;
    }
}

}  // namespace roulette
