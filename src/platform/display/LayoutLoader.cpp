/*
 * Turns JSON layout descriptions into trees of Node objects. Loading parses the layout's file and
 * hands its root object to a recursive builder, which creates one node, applies placement, fill
 * and looks, then builds the children; an include goes back to the file loader one level deeper.
 * Errors travel up as exceptions that carry the file name: load turns them into a report and an
 * empty node, while build lets them reach its caller. Factories and the picture sizer are
 * consulted during building, so set them before loading.
 */
#include "platform/display/LayoutLoader.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/display/TextField.h"

namespace roulette {

namespace {

// Depths 0 to 16 load, so a layout that includes itself is read 17 times before the next include
// throws.
constexpr int kMaxIncludeDepth = 16;

// Takes exactly six hex digits after at most one prefix: "#FF8000", "0xFF8000" and "FF8000" give
// the same colour, while "#FFF" throws. A JSON number is not accepted and raises the JSON
// library's type error.
std::uint32_t parseColor(const nlohmann::json& value, const std::string& where) {
    std::string text = value.get<std::string>();
    if (text.rfind("#", 0) == 0) {
        text.erase(0, 1);
    } else if (text.rfind("0x", 0) == 0) {
        text.erase(0, 2);
    }
    // Checked before stoul, which by itself would accept a sign, leading spaces or trailing text.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw std::runtime_error(where + ": colour '" + value.get<std::string>() +
                                 "' is not RRGGBB");
    }
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

TextAlign parseAlign(const std::string& align, const std::string& where) {
    if (align == "left") {
        return TextAlign::Left;
    }
    if (align == "center" || align == "centre") {
        return TextAlign::Center;
    }
    if (align == "right") {
        return TextAlign::Right;
    }
    throw std::runtime_error(where + ": unknown align '" + align + "'");
}

// Only a missing key gives the fallback; a key holding null or the wrong type throws. T is deduced
// from the fallback, so the fallback's type decides the conversion.
template <class T>
T value(const nlohmann::json& node, const char* key, T fallback) {
    auto it = node.find(key);
    return it == node.end() ? fallback : it->get<T>();
}

// The defaults are the node's present values, so an included root or a factory's node keeps
// whatever desc leaves out.
void applyPlacement(Node& node, const nlohmann::json& desc) {
    node.setPosition(value(desc, "x", node.x()), value(desc, "y", node.y()));
    if (desc.contains("w") || desc.contains("h")) {
        node.setSize(value(desc, "w", node.width()), value(desc, "h", node.height()));
    }
    if (desc.contains("scale")) {
        node.setScale(desc["scale"].get<double>());
    }
    // Comes after "scale" so that one axis can override it: scale 2 with scaleX 3 ends as 3 by 2.
    node.setScaleX(value(desc, "scaleX", node.scaleX()));
    node.setScaleY(value(desc, "scaleY", node.scaleY()));
    node.setRotation(value(desc, "rotation", node.rotation()));
    node.setAlpha(value(desc, "alpha", node.alpha()));
    node.setVisible(value(desc, "visible", node.visible()));
    node.setEnabled(value(desc, "enabled", node.enabled()));
    node.setTakesPointer(value(desc, "takesPointer", node.takesPointer()));
    node.setClips(value(desc, "clip", node.clips()));
}

// Unlike applyPlacement, this starts from a fresh TextStyle, so a missing key resets the field to
// the default.
void applyText(TextField& field, const nlohmann::json& desc, const std::string& where) {
    TextStyle style;
    style.size = value(desc, "size", style.size);
    style.bold = value(desc, "bold", style.bold);
    style.multiline = value(desc, "multiline", style.multiline);
    if (desc.contains("color")) {
        style.color = parseColor(desc["color"], where);
    }
    if (desc.contains("align")) {
        style.align = parseAlign(desc["align"].get<std::string>(), where);
    }
    if (desc.contains("background")) {
        style.background = parseColor(desc["background"], where);
    }
    field.setStyle(style);
    field.setPassword(value(desc, "password", false));
    field.setRestrict(value(desc, "restrict", std::string{}));
    field.setMaxChars(value(desc, "maxChars", std::size_t{0}));
    field.setText(value(desc, "text", std::string{}));
}

}  // namespace

LayoutLoader::LayoutLoader(std::string layoutDir, ErrorSink onError)
    : layoutDir_(std::move(layoutDir)), onError_(std::move(onError)) {
}

// The search takes the first match, so registering a type twice keeps the first factory, and
// built-in names such as "clip" are tested before any factory.
void LayoutLoader::registerType(const std::string& type, NodeFactory factory) {
    factories_.emplace_back(type, std::move(factory));
}

void LayoutLoader::report(const std::string& message) const {
    if (onError_) {
        onError_(message);
    } else {
        std::cerr << "layout: " << message << '\n';
    }
}

// One bad node, even inside an included layout, costs the whole tree: the caller gets the empty
// node, not a partial layout.
std::unique_ptr<Node> LayoutLoader::load(const std::string& name) const {
    try {
        return loadChecked(name, 0);
    } catch (const std::exception& error) {
        report(error.what());
        return std::make_unique<Node>(name);
    }
}

std::unique_ptr<Node> LayoutLoader::loadChecked(const std::string& name, int depth) const {
    std::string file = layoutDir_ + "/" + name + ".json";
    // Two dots are refused anywhere in the name, but a slash passes, so "panels/chat" reads a file
    // in a subfolder.
    if (name.empty() || name.find("..") != std::string::npos) {
        throw std::runtime_error(file + ": not a layout name");
    }
    if (depth > kMaxIncludeDepth) {
        throw std::runtime_error(file + ": layouts include each other too deeply");
    }
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error(file + ": cannot be read");
    }
    // The false turns parse exceptions off; a syntax error shows only as a discarded value.
    nlohmann::json desc = nlohmann::json::parse(in, nullptr, false);
    if (desc.is_discarded()) {
        throw std::runtime_error(file + ": is not valid JSON");
    }
    try {
        return buildNode(desc, file, depth);
    } catch (const nlohmann::json::exception& error) {
        // Only JSON errors are wrapped here. A runtime_error from an included layout passes
        // unchanged and so keeps naming the inner file.
        throw std::runtime_error(file + ": " + error.what());
    }
}

std::unique_ptr<Node> LayoutLoader::build(const nlohmann::json& node,
                                          const std::string& source) const {
    try {
        return buildNode(node, source, 0);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(source + ": " + error.what());
    }
}

std::unique_ptr<Node> LayoutLoader::buildNode(const nlohmann::json& desc, const std::string& source,
                                              int depth) const {
    if (!desc.is_object()) {
        throw std::runtime_error(source + ": a node must be a JSON object");
    }
    std::string name = value(desc, "name", std::string{});
    std::string type = value(desc, "type", std::string{"clip"});
    std::string where = source + ": node '" + name + "'";
    std::unique_ptr<Node> node;
    if (type == "clip") {
        node = std::make_unique<Node>(name, NodeKind::Clip);
    } else if (type == "picture" || type == "shape") {
        node = std::make_unique<Node>(name, NodeKind::Picture);
    } else if (type == "text") {
        auto field = std::make_unique<TextField>(name, value(desc, "input", false));
        applyText(*field, desc, where);
        node = std::move(field);
    } else if (type == "include") {
        // The included root keeps its own name unless this node gives one. Placement, looks and
        // children from desc are then applied on top of what that layout set.
        node = loadChecked(desc.at("include").get<std::string>(), depth + 1);
        if (!name.empty()) {
            node->setName(name);
        }
    } else if (auto factory = std::find_if(factories_.begin(), factories_.end(),
                                           [&type](const auto& f) { return f.first == type; });
               factory != factories_.end()) {
        // The factory must return a node, as the result is dereferenced below.
        node = factory->second(name, desc);
    } else {
        throw std::runtime_error(where + ": unknown type '" + type + "'");
    }
    applyPlacement(*node, desc);
    if (type != "text" && desc.contains("color")) {
        node->setFill(parseColor(desc["color"], where));
    }
    if (desc.contains("looks")) {
        node->setLooks(desc["looks"].get<std::vector<std::string>>());
        double w = 0;
        double h = 0;
        // The natural size comes from the first look, whichever look is shown, and giving either
        // "w" or "h" turns it off.
        if (!desc.contains("w") && !desc.contains("h") && pictureSizer_ && !node->looks().empty() &&
            pictureSizer_(node->looks().front(), w, h)) {
            node->setSize(w, h);
        }
    }
    // Must follow setLooks, which supplies the range setLook clamps to: look 3 asked for before
    // the pictures are known would become 1.
    node->setLook(value(desc, "look", node->look()));
    if (desc.contains("children")) {
        for (const auto& child : desc.at("children")) {
            // Children keep the same depth, since only includes count towards the limit.
            node->childHolder().addChild(buildNode(child, source, depth));
        }
    }
    return node;
}

}  // namespace roulette
