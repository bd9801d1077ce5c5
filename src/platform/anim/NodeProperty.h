/*
 * Names the node values that can be animated and reads or writes them.
 */
#pragma once

#include "platform/display/Node.h"

namespace roulette {

enum class NodeProperty { X, Y, ScaleX, ScaleY, Rotation, Alpha };

double readProperty(const Node& node, NodeProperty property);
void writeProperty(Node& node, NodeProperty property, double value);

}  // namespace roulette
