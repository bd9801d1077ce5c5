#pragma once

#include <nlohmann/json.hpp>

#include "platform/display/Node.h"

namespace roulette {

// The display tree as JSON for scripted tests: for every node its name, type, stage rect,
// visible, alpha, look, enabled, takesPointer, for text fields text and color "RRGGBB",
// and children.
class TreeDump {
  public:
    static nlohmann::json dump(const Node& node);
};

}  // namespace roulette
