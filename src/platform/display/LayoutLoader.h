#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Node.h"

namespace roulette {

// Builds display subtrees from assets/layout/NAME.json. A node object:
//   "name": instance name        "type": "clip" | "picture" | "shape" | "text" | "include"
//   "x", "y", "w", "h", "scale" (both axes) or "scaleX"/"scaleY", "rotation" (degrees),
//   "alpha", "visible", "enabled", "takesPointer", "clip" (children shown only inside w x h)
//   "looks": ["chip5_idle.svg", ...]  picture files under assets/art, look 1 first
//   "look": first look shown (default 1)
//   "color": "RRGGBB"  a shape's fill, or a text's colour
//   text only: "text", "size", "bold", "align" ("left"|"center"|"right"), "input" (default
//     false: static), "multiline", "password", "restrict", "maxChars", "background": "RRGGBB"
//   "include": "other_layout"  (type "include": that layout's root placed here, renamed)
//   "children": [ ... ]  in drawing order, last on top
// Other types come from factories registered by the platform (a scroll area, say).
// The file holds one node object, the root of the subtree. A missing file or bad JSON is
// reported with the file name, and load gives an empty clip with the layout's name.
class LayoutLoader {
  public:
    using ErrorSink = std::function<void(const std::string&)>;
    // The natural size of a picture file, for a node with looks but no "w" and "h".
    using NodeFactory =
        std::function<std::unique_ptr<Node>(const std::string& name, const nlohmann::json& desc)>;
    using PictureSizer = std::function<bool(const std::string& picture, double& w, double& h)>;

    explicit LayoutLoader(std::string layoutDir, ErrorSink onError = {});

    std::unique_ptr<Node> load(const std::string& name) const;
    // Throws std::runtime_error naming source for a node it cannot build.
    std::unique_ptr<Node> build(const nlohmann::json& node, const std::string& source) const;
    const std::string& layoutDir() const { return layoutDir_; }
    void setPictureSizer(PictureSizer sizer) { pictureSizer_ = std::move(sizer); }
    void registerType(const std::string& type, NodeFactory factory);

  private:
    std::unique_ptr<Node> loadChecked(const std::string& name, int depth) const;
    std::unique_ptr<Node> buildNode(const nlohmann::json& node, const std::string& source,
                                    int depth) const;
    void report(const std::string& message) const;

    std::string layoutDir_;
    ErrorSink onError_;
    PictureSizer pictureSizer_;
    std::vector<std::pair<std::string, NodeFactory>> factories_;
};

}  // namespace roulette
