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

constexpr int kMaxIncludeDepth = 16;

std::uint32_t parseColor(const nlohmann::json& value, const std::string& where) {
    std::string text = value.get<std::string>();
    if (text.rfind("#", 0) == 0) {
        text.erase(0, 1);
    } else if (text.rfind("0x", 0) == 0) {
        text.erase(0, 2);
    }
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

template <class T>
T value(const nlohmann::json& node, const char* key, T fallback) {
    auto it = node.find(key);
    return it == node.end() ? fallback : it->get<T>();
}

void applyPlacement(Node& node, const nlohmann::json& spec) {
    node.setPosition(value(spec, "x", node.x()), value(spec, "y", node.y()));
    if (spec.contains("w") || spec.contains("h")) {
        node.setSize(value(spec, "w", node.width()), value(spec, "h", node.height()));
    }
    if (spec.contains("scale")) {
        node.setScale(spec["scale"].get<double>());
    }
    node.setScaleX(value(spec, "scaleX", node.scaleX()));
    node.setScaleY(value(spec, "scaleY", node.scaleY()));
    node.setRotation(value(spec, "rotation", node.rotation()));
    node.setAlpha(value(spec, "alpha", node.alpha()));
    node.setVisible(value(spec, "visible", node.visible()));
    node.setEnabled(value(spec, "enabled", node.enabled()));
    node.setTakesPointer(value(spec, "takesPointer", node.takesPointer()));
    node.setClips(value(spec, "clip", node.clips()));
}

void applyText(TextField& field, const nlohmann::json& spec, const std::string& where) {
    TextStyle style;
    style.size = value(spec, "size", style.size);
    style.bold = value(spec, "bold", style.bold);
    style.multiline = value(spec, "multiline", style.multiline);
    if (spec.contains("color")) {
        style.color = parseColor(spec["color"], where);
    }
    if (spec.contains("align")) {
        style.align = parseAlign(spec["align"].get<std::string>(), where);
    }
    if (spec.contains("background")) {
        style.background = parseColor(spec["background"], where);
    }
    field.setStyle(style);
    field.setPassword(value(spec, "password", false));
    field.setRestrict(value(spec, "restrict", std::string{}));
    field.setMaxChars(value(spec, "maxChars", std::size_t{0}));
    field.setText(value(spec, "text", std::string{}));
}

}  // namespace

LayoutLoader::LayoutLoader(std::string layoutDir, ErrorSink onError)
    : layoutDir_(std::move(layoutDir)), onError_(std::move(onError)) {
}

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
    nlohmann::json spec = nlohmann::json::parse(in, nullptr, false);
    if (spec.is_discarded()) {
        throw std::runtime_error(file + ": is not valid JSON");
    }
    try {
        return buildNode(spec, file, depth);
    } catch (const nlohmann::json::exception& error) {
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

std::unique_ptr<Node> LayoutLoader::buildNode(const nlohmann::json& spec, const std::string& source,
                                              int depth) const {
    if (!spec.is_object()) {
        throw std::runtime_error(source + ": a node must be a JSON object");
    }
    std::string name = value(spec, "name", std::string{});
    std::string type = value(spec, "type", std::string{"clip"});
    std::string where = source + ": node '" + name + "'";
    std::unique_ptr<Node> node;
    if (type == "clip") {
        node = std::make_unique<Node>(name, NodeKind::Clip);
    } else if (type == "picture" || type == "shape") {
        node = std::make_unique<Node>(name, NodeKind::Picture);
    } else if (type == "text") {
        auto field = std::make_unique<TextField>(name, value(spec, "input", false));
        applyText(*field, spec, where);
        node = std::move(field);
    } else if (type == "include") {
        node = loadChecked(spec.at("include").get<std::string>(), depth + 1);
        if (!name.empty()) {
            node->setName(name);
        }
    } else if (auto factory = std::find_if(factories_.begin(), factories_.end(),
                                           [&type](const auto& f) { return f.first == type; });
               factory != factories_.end()) {
        node = factory->second(name, spec);
    } else {
        throw std::runtime_error(where + ": unknown type '" + type + "'");
    }
    applyPlacement(*node, spec);
    if (type != "text" && spec.contains("color")) {
        node->setFill(parseColor(spec["color"], where));
    }
    if (spec.contains("looks")) {
        node->setLooks(spec["looks"].get<std::vector<std::string>>());
        double w = 0;
        double h = 0;
        if (!spec.contains("w") && !spec.contains("h") && pictureSizer_ && !node->looks().empty() &&
            pictureSizer_(node->looks().front(), w, h)) {
            node->setSize(w, h);
        }
    }
    node->setLook(value(spec, "look", node->look()));
    if (spec.contains("children")) {
        for (const auto& child : spec.at("children")) {
            node->childHolder().addChild(buildNode(child, source, depth));
        }
    }
    return node;
}

}  // namespace roulette
