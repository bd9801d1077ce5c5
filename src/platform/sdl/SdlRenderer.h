#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Affine.h"
#include "platform/display/ImageRenderer.h"
#include "platform/display/Stage.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/TextCache.h"

namespace roulette {

class TextField;

// Draws the display tree with an SDL_Renderer: pictures rasterised at the size they show on
// the screen, texts through SDL_ttf, position, scale, rotation and opacity. Also draws
// subtrees into images (render targets) for the magnifier.
class SdlRenderer : public ImageRenderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, std::string artDir);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The stage stretched over the current target of outputWidth x outputHeight pixels.
    void drawStage(const Stage& stage, int outputWidth, int outputHeight);
    // Only the area (pixels) of the target brought up to date: the same pixels there as
    // drawStage gives, the rest left as it was.
    void drawStageArea(const Stage& stage, int outputWidth, int outputHeight, const SDL_Rect& area);
    // The smallest whole-pixel rectangle that covers rect.
    static SDL_Rect outwardRect(const Rect& rect);
    // The stage drawn into a new ARGB8888 surface (the caller frees it), or nullptr.
    SDL_Surface* captureStage(const Stage& stage, int width, int height);
    // The pixels of an image made here, ARGB8888, row by row.
    bool readPixels(const Image& image, std::vector<std::uint32_t>& argb);

    std::shared_ptr<Image> renderToImage(const Node& node, double scale, int width,
                                         int height) override;
    void redrawImage(Image& image, const Node& node, double scale, const Rect& area) override;
    std::shared_ptr<Image> copyRect(const Image& source, const Rect& rect, std::uint32_t outsideRgb,
                                    std::shared_ptr<Image> reuse = nullptr) override;
    std::shared_ptr<Image> renderRect(const Node& node, double scale, int width, int height,
                                      const Rect& rect, std::uint32_t outsideRgb,
                                      std::shared_ptr<Image> reuse = nullptr) override;

    SDL_Renderer* sdl() const { return renderer_; }
    std::size_t cachedPictures() const { return pictures_.size(); }
    PictureCache& pictures() { return pictures_; }
    TextCache& texts() { return texts_; }

  private:
    std::shared_ptr<Image> makeTarget(int width, int height);
    std::shared_ptr<Image> reusable(std::shared_ptr<Image> image, int width, int height);
    template <class Draw>
    void redrawArea(const SDL_Rect& area, const SDL_Rect& bounds, Draw draw);
    bool drawnWhole(const Affine& toPixels, const Rect& local) const;
    static void redrawWholeIfCut(const Node& node, bool drawnWhole);
    void drawNode(const Node& node, const Affine& parentToPixels, double alpha);
    void drawSubtree(const Node& node, const Affine& toPixels, double alpha);
    void drawContent(const Node& node, const Affine& toPixels, double alpha);
    void drawText(const TextField& field, const Affine& toPixels, double alpha);
    // False when a stretched or turned copy was cut by the area being redrawn.
    bool drawTexture(SDL_Texture* texture, const Affine& toPixels, const Rect& local, double alpha,
                     std::uint32_t tint = 0xFFFFFF);
    void fillRect(const Affine& toPixels, const Rect& local, std::uint32_t rgb, double alpha);
    bool onTarget(const Affine& toPixels, const Rect& local) const;

    SDL_Renderer* renderer_;
    PictureCache pictures_;
    TextCache texts_;
    void drawClippedChildren(const Node& node, const Affine& toPixels, double alpha);
    void setClip(const std::optional<SDL_Rect>& clip);

    // SDL's software renderer picks other source pixels for a stretched or turned copy cut by a
    // clip than for the whole copy: such a copy is drawn whole or again.
    bool software_ = false;
    std::optional<SDL_Rect> area_;     // being redrawn
    SDL_Rect bounds_{};                // of the target, while area_ is set
    std::optional<SDL_Rect> clipBox_;  // of the clipping nodes around what is drawn
    Rect viewport_;
    std::optional<SDL_Rect> clip_;
    std::shared_ptr<const void> life_;
};

}  // namespace roulette
