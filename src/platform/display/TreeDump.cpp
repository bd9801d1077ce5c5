/*
 * Walks a node and its descendants depth first and builds one nested JSON object per node. Hidden
 * nodes are included, with their visible flag telling them apart.
 */
#include "platform/display/TreeDump.h"

#include <cstdio>

#include "platform/display/TextField.h"

namespace roulette {

namespace {

std::string hexColor(std::uint32_t rgb) {
    // The mask limits the value to six digits, which fit with the terminator; 0xFF becomes
    // "0000FF".
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

}  // namespace

nlohmann::json TreeDump::dump(const Node& node) {
    Rect rect = node.stageBounds();
    nlohmann::json out{
        {"name", node.name()},
        {"type", std::string(node.kindName())},
        {"x", rect.x},
        {"y", rect.y},
        {"w", rect.w},
        {"h", rect.h},
        {"visible", node.visible()},
        {"alpha", node.alpha()},
        {"look", node.look()},
        {"enabled", node.enabled()},
        {"takesPointer", node.takesPointer()},
    };
    // The key is absent, not null, when the node has no look picture.
    if (const std::string* picture = node.lookPicture()) {
        out["picture"] = *picture;
    }
    if (auto* field = dynamic_cast<const TextField*>(&node)) {
        out["text"] = field->text();
        out["displayText"] = field->displayText();
        out["color"] = hexColor(field->color());
        out["input"] = field->input();
        out["focused"] = field->focused();
    }
    // Starts as an explicit array so that a leaf gets [] where a default json value would be null.
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node.children()) {
        children.push_back(dump(*child));
    }
    out["children"] = std::move(children);
    return out;
}

}  // namespace roulette
