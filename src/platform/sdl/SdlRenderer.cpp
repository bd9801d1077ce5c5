/*
 * Walks the display tree and draws each visible node, carrying down a transform to pixels and a
 * multiplied opacity. Every entry point that draws nodes first sets viewport_, by which nodes off
 * the target are skipped, and the clip. Full draws clear the target first, while area redraws go
 * through redrawArea, which also sets area_ and bounds_ so that drawnWhole can tell whether a copy
 * was cut. Drawing into images switches the render target within a TargetScope. The state is
 * shared by all these calls, so one drawing must finish before another begins.
 */
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/display/TextField.h"
#include "platform/sdl/SdlImage.h"
#include "platform/text/Utf8.h"

namespace roulette {

namespace {

constexpr double kTextGutter = 2;  // as Flash leaves around a field's text

// Takes colour as 0xRRGGBB and opacity from 0 to 1: 0.5 becomes 128. An opacity outside that range
// would not fit the byte.
SDL_Color colorOf(std::uint32_t rgb, double alpha) {
    return {static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
            static_cast<Uint8>(rgb & 0xFF), static_cast<Uint8>(std::lround(alpha * 255))};
}

// Never less than 1, so that a length such as 0.3 still asks for a picture or text one pixel in
// size.
int pixels(double length) {
    return std::max(1, static_cast<int>(std::lround(length)));
}

// Keeps and gives back the renderer's target.
class TargetScope {
  public:
    // The old target is read in the initialiser list, before the body replaces it.
    TargetScope(SDL_Renderer* renderer, SDL_Texture* target)
        : renderer_(renderer), previous_(SDL_GetRenderTarget(renderer)) {
        SDL_SetRenderTarget(renderer, target);
    }
    ~TargetScope() { SDL_SetRenderTarget(renderer_, previous_); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_;
};

// Covers the whole target, since SDL_RenderClear ignores the clip. Opacity is given apart from the
// colour: 0 starts a transparent image, 255 an opaque one.
void clearTo(SDL_Renderer* renderer, std::uint32_t rgb, Uint8 alpha) {
    SDL_Color c = colorOf(rgb, 1);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, alpha);
    SDL_RenderClear(renderer);
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    // Without an overlap SDL may leave a negative size in out; an all-zero rectangle gives callers
    // one plain empty result.
    if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) {
        return {0, 0, 0, 0};
    }
    return out;
}

// Mirrored axes do not count as upright: a plain destination rectangle cannot express a flip.
bool upright(const Affine& m) {
    return m.axisAligned() && m.a > 0 && m.d > 0;
}

// An upright rectangle placed at the nearest whole pixel with its size rounded: pictures are
// rasterised at that size and copied one to one, so that no pixel depends on what else is drawn
// or where the drawing is clipped, and a moving picture keeps its size.
SDL_Rect snapped(const Affine& m, const Rect& local) {
    // Position and size are rounded apart: a picture 20.3 wide at 10.4 gives 10 and 20, and at
    // 10.6 gives 11 and still 20.
    auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
    return {whole(m.a * local.x + m.tx), whole(m.d * local.y + m.ty), whole(m.a * local.w),
            whole(m.d * local.h)};
}

// Unlike outwardRect this need not cover the whole of rect. It keeps the size steady as the corner
// moves: x 3.7 with width 10 gives 3 and 10, where outwardRect would give 3 and 11.
SDL_Rect toSdlRect(const Rect& rect) {
    int x = static_cast<int>(std::floor(rect.x));
    int y = static_cast<int>(std::floor(rect.y));
    return {x, y, static_cast<int>(std::lround(rect.w)), static_cast<int>(std::lround(rect.h))};
}

}  // namespace

// The number life_ points to is never read here; makeTarget hands the pointer itself to each image
// it makes.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string artDir)
    : renderer_(renderer),
      pictures_(renderer, std::move(artDir)),
      texts_(renderer),
      life_(std::make_shared<int>(0)) {
    SDL_RendererInfo info{};
    // A failed query counts as not software, and the order of the tests keeps strcmp from reading
    // a name that was never filled in.
    software_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::drawStage(const Stage& stage, int outputWidth, int outputHeight) {
    viewport_ = {0, 0, static_cast<double>(outputWidth), static_cast<double>(outputHeight)};
    setClip(std::nullopt);
    clearTo(renderer_, 0x000000, 255);
    Affine toPixels = Affine::scaling(outputWidth / stage.width(), outputHeight / stage.height());
    drawNode(stage.root(), toPixels, 1.0);
}

// Fills area with the draw colour, then draws inside it only.
template <class Draw>
void SdlRenderer::redrawArea(const SDL_Rect& area, const SDL_Rect& bounds, Draw draw) {
    setClip(area);
    // A fill rather than a clear, because a clear would wipe the whole target. The caller chooses
    // the colour and sets blending to none, so that the old pixels are replaced and not mixed with
    // the new ones.
    SDL_RenderFillRect(renderer_, &area);
    // Nodes that lie wholly outside the area are now skipped by onTarget.
    viewport_ = {static_cast<double>(area.x), static_cast<double>(area.y),
                 static_cast<double>(area.w), static_cast<double>(area.h)};
    area_ = area;
    bounds_ = bounds;
    clipBox_.reset();
    draw();
    // area_ is set only while draw runs; outside it drawnWhole reports every copy as whole.
    area_.reset();
    setClip(std::nullopt);
}

// A stretched or turned copy that the area cut is drawn again whole in a further pass.
void SdlRenderer::redrawWholeIfCut(const Node& node, bool drawnWhole) {
    if (!drawnWhole) {
        node.invalidate();
    }
}

void SdlRenderer::drawStageArea(const Stage& stage, int outputWidth, int outputHeight,
                                const SDL_Rect& area) {
    SDL_Rect inside = intersection(area, {0, 0, outputWidth, outputHeight});
    if (inside.w <= 0 || inside.h <= 0) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    redrawArea(inside, {0, 0, outputWidth, outputHeight}, [&] {
        Affine toPixels =
            Affine::scaling(outputWidth / stage.width(), outputHeight / stage.height());
        drawNode(stage.root(), toPixels, 1.0);
    });
}

// The area is in image pixels and is cut to the image; an image of another kind or an area outside
// it leaves everything as it was. As in renderToImage, drawing starts at drawSubtree, so the
// node's own position, visibility and opacity are not applied and its origin falls on the image's
// corner.
void SdlRenderer::redrawImage(Image& image, const Node& node, double scale, const Rect& area) {
    auto* sdlImage = dynamic_cast<SdlImage*>(&image);
    SDL_Rect wanted = outwardRect(area);
    SDL_Rect inside = intersection(wanted, {0, 0, image.width(), image.height()});
    if (sdlImage == nullptr || inside.w <= 0 || inside.h <= 0) {
        return;
    }
    TargetScope scope(renderer_, sdlImage->texture());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Transparent, as renderToImage starts its images, so that the redrawn part matches the rest.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    redrawArea(inside, {0, 0, image.width(), image.height()},
               [&] { drawSubtree(node, Affine::scaling(scale, scale), 1.0); });
}

// Both edges are rounded outwards before the size is taken: x -0.5 with width 2 ends at 1.5 and
// gives left -1 and width 3.
SDL_Rect SdlRenderer::outwardRect(const Rect& rect) {
    int left = static_cast<int>(std::floor(rect.x));
    int top = static_cast<int>(std::floor(rect.y));
    return {left, top, static_cast<int>(std::ceil(rect.right())) - left,
            static_cast<int>(std::ceil(rect.bottom())) - top};
}

SDL_Surface* SdlRenderer::captureStage(const Stage& stage, int width, int height) {
    std::shared_ptr<Image> image = makeTarget(width, height);
    if (!image) {
        return nullptr;
    }
    {
        TargetScope scope(renderer_, static_cast<SdlImage&>(*image).texture());
        drawStage(stage, width, height);
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return nullptr;
    }
    std::vector<std::uint32_t> argb;
    if (!readPixels(*image, argb)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // Copied row by row because a surface row may be longer than width pixels; pitch is its length
    // in bytes.
    for (int row = 0; row < height; ++row) {
        std::copy_n(argb.data() + static_cast<std::size_t>(row) * width, width,
                    reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) +
                                                     row * surface->pitch));
    }
    return surface;
}

// SDL reads from the current target, so the image's texture is made the target for the call. On a
// failed read argb has already been resized and zeroed; for an image of another kind it is left
// untouched.
bool SdlRenderer::readPixels(const Image& image, std::vector<std::uint32_t>& argb) {
    const auto* sdlImage = dynamic_cast<const SdlImage*>(&image);
    if (sdlImage == nullptr) {
        return false;
    }
    argb.assign(static_cast<std::size_t>(image.width()) * image.height(), 0);
    TargetScope scope(renderer_, sdlImage->texture());
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                image.width() * 4) == 0;
}

// Sizes below 1 are raised to 1. A new texture's pixels are undefined, so callers have to clear
// it. Blending lets its transparent parts show what lies beneath when it is drawn.
std::shared_ptr<Image> SdlRenderer::makeTarget(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlImage>(texture, width, height, life_);
}

std::shared_ptr<Image> SdlRenderer::reusable(std::shared_ptr<Image> image, int width, int height) {
    // Compared with the sizes makeTarget would really use, so that a wanted width of 0 matches an
    // image 1 wide. A reused image still holds its old pixels.
    if (!image || image->width() != std::max(width, 1) || image->height() != std::max(height, 1) ||
        dynamic_cast<SdlImage*>(image.get()) == nullptr) {
        return makeTarget(width, height);
    }
    return image;
}

std::shared_ptr<Image> SdlRenderer::renderToImage(const Node& node, double scale, int width,
                                                  int height) {
    std::shared_ptr<Image> image = makeTarget(width, height);
    if (!image) {
        return nullptr;
    }
    TargetScope scope(renderer_, static_cast<SdlImage&>(*image).texture());
    setClip(std::nullopt);
    clearTo(renderer_, 0x000000, 0);
    viewport_ = {0, 0, static_cast<double>(image->width()), static_cast<double>(image->height())};
    drawSubtree(node, Affine::scaling(scale, scale), 1.0);
    return image;
}

std::shared_ptr<Image> SdlRenderer::copyRect(const Image& source, const Rect& rect,
                                             std::uint32_t outsideRgb,
                                             std::shared_ptr<Image> reuse) {
    const auto* sdlSource = dynamic_cast<const SdlImage*>(&source);
    SDL_Rect wanted = toSdlRect(rect);
    std::shared_ptr<Image> image = reusable(std::move(reuse), wanted.w, wanted.h);
    if (!image || sdlSource == nullptr) {
        return image;
    }
    TargetScope scope(renderer_, static_cast<SdlImage&>(*image).texture());
    clearTo(renderer_, outsideRgb, 255);
    SDL_Rect inside = intersection(wanted, {0, 0, source.width(), source.height()});
    if (inside.w > 0 && inside.h > 0) {
        // With rect at x -10 and width 50 over a source 100 wide, inside runs from 0 to 40 and
        // lands at x 10; the first 10 columns keep outsideRgb.
        SDL_Rect to{inside.x - wanted.x, inside.y - wanted.y, inside.w, inside.h};
        // Copies the source's opacity as it is, instead of mixing it with outsideRgb. Blending is
        // put back because drawTexture relies on it when the source is shown.
        SDL_SetTextureBlendMode(sdlSource->texture(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, sdlSource->texture(), &inside, &to);
        SDL_SetTextureBlendMode(sdlSource->texture(), SDL_BLENDMODE_BLEND);
    }
    return image;
}

// Draws just the wanted part of a scaled node without making the full picture first. The node's
// picture is taken to be width by height pixels; whatever of rect lies beyond that shows
// outsideRgb.
std::shared_ptr<Image> SdlRenderer::renderRect(const Node& node, double scale, int width,
                                               int height, const Rect& rect,
                                               std::uint32_t outsideRgb,
                                               std::shared_ptr<Image> reuse) {
    SDL_Rect wanted = toSdlRect(rect);
    std::shared_ptr<Image> image = reusable(std::move(reuse), wanted.w, wanted.h);
    if (!image) {
        return nullptr;
    }
    TargetScope scope(renderer_, static_cast<SdlImage&>(*image).texture());
    clearTo(renderer_, outsideRgb, 255);
    SDL_Rect inside = intersection(wanted, {0, 0, width, height});
    if (inside.w > 0 && inside.h > 0) {
        SDL_Rect clip{inside.x - wanted.x, inside.y - wanted.y, inside.w, inside.h};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        // The clear painted outsideRgb everywhere, so the part the node covers is made transparent
        // before drawing.
        SDL_RenderFillRect(renderer_, &clip);
        setClip(clip);
        viewport_ = {static_cast<double>(clip.x), static_cast<double>(clip.y),
                     static_cast<double>(clip.w), static_cast<double>(clip.h)};
        // Scaling comes first, then the shift: with scale 2 and wanted.x 50, a point at x 30 goes
        // to 60 and then to 10.
        Affine toPixels = Affine::translation(-wanted.x, -wanted.y) * Affine::scaling(scale, scale);
        drawSubtree(node, toPixels, 1.0);
        setClip(std::nullopt);
    }
    return image;
}

void SdlRenderer::drawNode(const Node& node, const Affine& parentToPixels, double alpha) {
    if (!node.visible()) {
        return;
    }
    // Opacity multiplies down the tree: 0.5 within 0.5 draws at 0.25. A hidden or fully
    // transparent node takes its whole subtree with it.
    double drawn = alpha * node.drawAlpha();
    if (drawn <= 0) {
        return;
    }
    drawSubtree(node, parentToPixels * node.localTransform(), drawn);
}

// Expects a transform that already includes the node's own. Content goes first and children follow
// in order, so later children cover earlier ones. Clipping applies to the children, not to the
// node's own content.
void SdlRenderer::drawSubtree(const Node& node, const Affine& toPixels, double alpha) {
    drawContent(node, toPixels, alpha);
    if (node.clips()) {
        drawClippedChildren(node, toPixels, alpha);
        return;
    }
    for (const auto& child : node.children()) {
        drawNode(*child, toPixels, alpha);
    }
}

void SdlRenderer::drawClippedChildren(const Node& node, const Affine& toPixels, double alpha) {
    // The clip is the upright box around the node, so a turned node lets its children show in the
    // corners of that box.
    Rect box = toPixels.mapRect({0, 0, node.width(), node.height()});
    SDL_Rect wanted{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
                    static_cast<int>(std::ceil(box.right()) - std::floor(box.x)),
                    static_cast<int>(std::ceil(box.bottom()) - std::floor(box.y))};
    SDL_Rect view = toSdlRect(viewport_);
    SDL_Rect inside = intersection(wanted, clip_ ? *clip_ : view);
    if (inside.w <= 0 || inside.h <= 0) {
        return;
    }
    Rect savedViewport = viewport_;
    std::optional<SDL_Rect> savedClip = clip_;
    std::optional<SDL_Rect> savedBox = clipBox_;
    // Holds only the limits set by clipping nodes, leaving out the area being redrawn, which clip_
    // includes. drawnWhole needs this difference to know what a full draw would show.
    clipBox_ = clipBox_ ? intersection(wanted, *clipBox_) : wanted;
    setClip(inside);
    viewport_ = {static_cast<double>(inside.x), static_cast<double>(inside.y),
                 static_cast<double>(inside.w), static_cast<double>(inside.h)};
    for (const auto& child : node.children()) {
        drawNode(*child, toPixels, alpha);
    }
    // All three are restored together, or the node's later siblings would be cut by its box.
    viewport_ = savedViewport;
    clipBox_ = savedBox;
    setClip(savedClip);
}

// The one place that sets SDL's clip, so that clip_ always matches the last clip set and
// drawClippedChildren can narrow it and put it back.
void SdlRenderer::setClip(const std::optional<SDL_Rect>& clip) {
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, clip_ ? &*clip_ : nullptr);
}

bool SdlRenderer::onTarget(const Affine& toPixels, const Rect& local) const {
    return toPixels.mapRect(local).intersects(viewport_);
}

// The first kind that applies is drawn: text, image, named picture, then plain fill. A node with
// an image never shows its fill, but a picture that cannot be had falls through to it.
void SdlRenderer::drawContent(const Node& node, const Affine& toPixels, double alpha) {
    if (auto* field = dynamic_cast<const TextField*>(&node)) {
        drawText(*field, toPixels, alpha);
        return;
    }
    if (const auto& image = node.image()) {
        // A width or height of zero takes the image's own, each on its own account.
        double w = node.width() > 0 ? node.width() : image->width();
        double h = node.height() > 0 ? node.height() : image->height();
        auto* sdlImage = dynamic_cast<const SdlImage*>(image.get());
        if (sdlImage != nullptr && onTarget(toPixels, {0, 0, w, h})) {
            redrawWholeIfCut(node, drawTexture(sdlImage->texture(), toPixels, {0, 0, w, h}, alpha));
        }
        return;
    }
    Rect box{0, 0, node.width(), node.height()};
    if (box.empty() || !onTarget(toPixels, box)) {
        return;
    }
    if (const std::string* picture = node.lookPicture()) {
        // The length of the transformed axis gives the size on screen whatever the rotation: a
        // quarter turn at scale 2 has a 0 and b 2, so a width of 50 asks for 100 pixels.
        int pw = pixels(box.w * std::hypot(toPixels.a, toPixels.b));
        int ph = pixels(box.h * std::hypot(toPixels.c, toPixels.d));
        if (SDL_Texture* texture = pictures_.get(*picture, pw, ph)) {
            redrawWholeIfCut(node, drawTexture(texture, toPixels, box, alpha));
            return;
        }
    }
    if (auto fill = node.fill()) {
        fillRect(toPixels, box, *fill, alpha);
    }
}

void SdlRenderer::drawText(const TextField& field, const Affine& toPixels, double alpha) {
    Rect box{0, 0, field.width(), field.height()};
    // Tested against the content's bounds and not the box, since text can reach past its field.
    if (!onTarget(toPixels, field.contentBounds())) {
        return;
    }
    const TextStyle& style = field.style();
    if (style.background) {
        fillRect(toPixels, box, *style.background, alpha);
    }
    double pixelScale = std::hypot(toPixels.c, toPixels.d);
    if (pixelScale <= 0) {
        return;
    }
    int pixelSize = pixels(style.size * pixelScale);
    double inner = std::max(0.0, box.w - 2 * kTextGutter);
    int wrap = style.multiline ? pixels(inner * pixelScale) : 0;
    std::string shown = field.displayText();
    TextCache::Line line = texts_.get(shown, pixelSize, style.bold, wrap, style.align);
    double lineW = line.width / pixelScale;
    double lineH = line.height / pixelScale;
    double left = kTextGutter;
    if (!style.multiline && style.align == TextAlign::Center) {
        left = (box.w - lineW) / 2;
    } else if (!style.multiline && style.align == TextAlign::Right) {
        left = box.w - kTextGutter - lineW;
    } else if (style.multiline && style.align != TextAlign::Left) {
        // A field 104 wide leaves an inner width of 100. Text 60 wide then starts at 22 when
        // centred and at 42 when set right.
        left = kTextGutter + (inner - lineW) / (style.align == TextAlign::Center ? 2 : 1);
    }
    Rect drawn;
    if (line.texture != nullptr) {
        drawn = {left, kTextGutter, lineW, lineH};
        // The cache is not told the colour; it is applied here as a tint, so a change of colour
        // needs no new text.
        redrawWholeIfCut(field, drawTexture(line.texture, toPixels, drawn, alpha, style.color));
    }
    if (field.focused() && field.input() && !style.multiline) {
        // The caret counts characters while substr counts bytes, hence the conversion through
        // Utf8.
        std::string before = shown.substr(0, Utf8::offsetOf(shown, field.caret()));
        double caretX = left + texts_.measure(before, pixelSize, style.bold) / pixelScale;
        // With no line height to go by, the caret takes 1.2 times the font size: 24 for size 20.
        double caretH = line.height > 0 ? lineH : style.size * 1.2;
        Rect caret{caretX, kTextGutter, 1.0, caretH};
        fillRect(toPixels, caret, style.color, alpha);
        drawn = drawn.united(caret);
    }
    // Reports the union of text and caret in field units, so the field learns how far its drawing
    // really reached.
    field.noteDrawnContent(drawn);
}

// Chooses the simplest copy that fits the transform: an upright rectangle, a turn with equal
// scaling, or two triangles for the rest, such as mirrored or skewed pictures. Tint and opacity
// are set on each call because textures keep them between draws.
bool SdlRenderer::drawTexture(SDL_Texture* texture, const Affine& m, const Rect& local,
                              double alpha, std::uint32_t tint) {
    SDL_Color c = colorOf(tint, alpha);
    if (upright(m)) {
        int textureW = 0;
        int textureH = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        // At equal size each pixel has one fixed source pixel, so being cut by the area changes
        // nothing and the copy counts as whole.
        if (SDL_Rect whole = snapped(m, local); whole.w == textureW && whole.h == textureH) {
            SDL_RenderCopy(renderer_, texture, nullptr, &whole);
            return true;
        }
        SDL_FRect to{static_cast<float>(m.a * local.x + m.tx),
                     static_cast<float>(m.d * local.y + m.ty), static_cast<float>(m.a * local.w),
                     static_cast<float>(m.d * local.h)};
        SDL_RenderCopyF(renderer_, texture, nullptr, &to);
        return drawnWhole(m, local);
    }
    double scale = std::hypot(m.a, m.b);
    // True for a rotation with one scale on both axes, where d equals a and c equals -b; the
    // tolerance absorbs rounding.
    if (std::abs(m.d - m.a) < 1e-9 && std::abs(m.c + m.b) < 1e-9 && scale > 0) {
        SDL_FRect to{static_cast<float>(m.tx + scale * local.x),
                     static_cast<float>(m.ty + scale * local.y),
                     static_cast<float>(scale * local.w), static_cast<float>(scale * local.h)};
        // SDL takes the pivot relative to the destination's corner. With tx 100, scale 2 and
        // local.x 10 the corner is at 120 and the pivot at -20, which is 100 again: the node's
        // origin.
        SDL_FPoint centre{static_cast<float>(-scale * local.x),
                          static_cast<float>(-scale * local.y)};
        double degrees = std::atan2(m.b, m.a) * 180.0 / 3.14159265358979323846;
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_RenderCopyExF(renderer_, texture, nullptr, &to, degrees, &centre, SDL_FLIP_NONE);
        return drawnWhole(m, local);
    }
    auto vertex = [&](double x, double y, float u, float v) {
        Point p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, c, {u, v}};
    };
    SDL_Vertex corners[4] = {vertex(local.x, local.y, 0, 0), vertex(local.right(), local.y, 1, 0),
                             vertex(local.right(), local.bottom(), 1, 1),
                             vertex(local.x, local.bottom(), 0, 1)};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Tint and opacity travel in the corner colours here, so the texture's own modulation is made
    // neutral.
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_RenderGeometry(renderer_, texture, corners, 4, indices, 6);
    return drawnWhole(m, local);
}

// Compares what a full draw would show of the copy with what the area lets through. If 10 to 50
// would be visible and the area ends at 30, only 20 of 40 columns were drawn and the answer is
// false. A copy with nothing visible counts as whole, so it causes no further pass.
bool SdlRenderer::drawnWhole(const Affine& m, const Rect& local) const {
    if (!software_ || !area_) {
        return true;
    }
    SDL_Rect visible = intersection(outwardRect(m.mapRect(local)), clipBox_.value_or(bounds_));
    SDL_Rect inside{};
    return visible.w <= 0 || visible.h <= 0 ||
           (SDL_IntersectRect(&visible, &*area_, &inside) == SDL_TRUE && inside.w == visible.w &&
            inside.h == visible.h);
}

void SdlRenderer::fillRect(const Affine& m, const Rect& local, std::uint32_t rgb, double alpha) {
    SDL_Color c = colorOf(rgb, alpha);
    // Set on each fill, as clearing and area redraws leave blending off and a translucent fill
    // would replace what is beneath.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (m.axisAligned() && m.a > 0 && m.d > 0) {
        SDL_FRect to{static_cast<float>(m.a * local.x + m.tx),
                     static_cast<float>(m.d * local.y + m.ty), static_cast<float>(m.a * local.w),
                     static_cast<float>(m.d * local.h)};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &to);
        return;
    }
    auto vertex = [&](double x, double y) {
        Point p = m.apply({x, y});
        return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, c, {0, 0}};
    };
    SDL_Vertex corners[4] = {vertex(local.x, local.y), vertex(local.right(), local.y),
                             vertex(local.right(), local.bottom()),
                             vertex(local.x, local.bottom())};
    // Two triangles that share the diagonal from the first corner to the third cover the turned or
    // skewed box.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, corners, 4, indices, 6);
}

}  // namespace roulette
