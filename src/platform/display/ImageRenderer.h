#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Image.h"
#include "platform/display/Node.h"
#include "platform/display/Rect.h"

namespace roulette {

// Draws a subtree into an image, as the magnifier does. Images are in pixels; a node's own
// coordinates map to (coordinate * scale) in the image, whatever the node's own placement.
class ImageRenderer {
  public:
    virtual ~ImageRenderer() = default;

    // The subtree drawn at scale into a transparent image of width x height pixels.
    virtual std::shared_ptr<Image> renderToImage(const Node& node, double scale, int width,
                                                 int height) = 0;
    // Brings the area (pixels) of an image that renderToImage made of node at scale up to
    // date; the rest of the image stays as it was.
    virtual void redrawImage(Image& image, const Node& node, double scale, const Rect& area) = 0;
    // The rectangle of source (pixels, may reach outside) copied; what lies outside the
    // source shows in the opaque outside colour (RRGGBB). Draws into reuse when it has rect's
    // size.
    virtual std::shared_ptr<Image> copyRect(const Image& source, const Rect& rect,
                                            std::uint32_t outsideRgb,
                                            std::shared_ptr<Image> reuse = nullptr) = 0;
    // The same pixels as copyRect(renderToImage(node, scale, width, height), rect, outsideRgb)
    // without making the full-size image. Draws into reuse when it has rect's size.
    virtual std::shared_ptr<Image> renderRect(const Node& node, double scale, int width, int height,
                                              const Rect& rect, std::uint32_t outsideRgb,
                                              std::shared_ptr<Image> reuse = nullptr) = 0;
};

}  // namespace roulette
