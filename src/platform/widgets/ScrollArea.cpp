/*
 * Scrolls a content node inside a clipped box by drag, glide and wheel. Every movement goes
 * through scrollTo(), which limits the offset, moves the content, reassigns the row nodes and
 * places the thumb. A press starts a drag on the stage root; its moves feed a running speed, and
 * the release either hands that speed to a glide or lets the thumb fade. The wheel sets the speed
 * directly and starts the same glide. Drag and glide share velocity_ and lastMs_, so a press ends
 * a running glide before it resets them.
 */
#include "platform/widgets/ScrollArea.h"

#include <algorithm>
#include <cmath>

namespace roulette {

namespace {

// Speed is multiplied by this for each millisecond, which halves it in about 231 ms.
constexpr double kFrictionPerMs = 0.997;
constexpr double kStopSpeed = 0.02;      // units per ms
constexpr double kGlideSpeed = 0.08;     // a release faster than this glides
constexpr double kVelocityWeight = 0.6;  // of the newest move in the running estimate
constexpr double kHeldStillMs = 100;     // a pointer held this long before release does not throw
constexpr double kThumbRestMs = 600;
constexpr double kThumbFadeMs = 400;
constexpr double kMinThumb = 20;
constexpr std::uint32_t kThumbColor = 0x808080;

}  // namespace

ScrollArea::ScrollArea(std::string name, Stage& stage, Animator& animator)
    : Node(std::move(name)), stage_(stage), animator_(animator) {
    setClips(true);
    content_ = &add(std::make_unique<Node>("content"));
    auto thumb = std::make_unique<Node>("thumb", NodeKind::Picture);
    thumb->setFill(kThumbColor);
    thumb->setAlpha(0);
    thumb->setTakesPointer(false);
    thumb_ = &add(std::move(thumb));
    onPress([this](Event& e) { press(e); });
    addListener(EventKind::Wheel, [this](Event& e) { wheel(e); });
}

ScrollArea::~ScrollArea() {
    // The timer's completion handler captures this area, so it must not fire after the area is
    // gone.
    if (fadeDelay_) {
        fadeDelay_->stop();
    }
}

// The factory keeps references, so the stage and the animator must outlive it.
LayoutLoader::NodeFactory ScrollArea::layoutFactory(Stage& stage, Animator& animator) {
    return [&stage, &animator](const std::string& name, const nlohmann::json&) {
        return std::make_unique<ScrollArea>(name, stage, animator);
    };
}

void ScrollArea::setRows(std::size_t count, double rowHeight, RowMaker make, RowFiller fill) {
    content_->destroyChildren();
    rows_.clear();
    rowCount_ = count;
    rowHeight_ = rowHeight;
    makeRow_ = std::move(make);
    fillRow_ = std::move(fill);
    // One node more than fits, for the row cut at each edge: a height of 100 with rows of 30 gives
    // 4 + 1 = 5, and at offset 25 rows 0 to 4 do show. The count comes from the height at this
    // call.
    std::size_t inView =
        rowHeight > 0 ? static_cast<std::size_t>(std::ceil(height() / rowHeight)) + 1 : 0;
    for (std::size_t i = 0; i < std::min(inView, count); ++i) {
        // The index -1 matches no row, so layoutRows() fills the slot the first time.
        rows_.push_back({&content_->addChild(makeRow_()), static_cast<std::size_t>(-1)});
    }
    scrollTo(0);
}

// With rows the height comes from the count, as the few existing nodes do not span the whole list.
double ScrollArea::contentHeight() const {
    if (makeRow_) {
        return static_cast<double>(rowCount_) * rowHeight_;
    }
    return content_->localBounds().bottom();
}

double ScrollArea::maxScroll() const {
    return std::max(0.0, contentHeight() - height());
}

void ScrollArea::scrollTo(double y) {
    scroll_ = std::clamp(y, 0.0, maxScroll());
    content_->setY(-scroll_);
    layoutRows();
    updateThumb();
}

void ScrollArea::layoutRows() {
    if (rows_.empty() || rowHeight_ <= 0) {
        return;
    }
    auto first = static_cast<std::size_t>(scroll_ / rowHeight_);
    // With 5 slots and first = 7, slots 2, 3, 4, 0, 1 hold rows 7 to 11. At first = 8 only slot 2
    // changes, from row 7 to row 12.
    for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
        // Each slot keeps the rows congruent to it, so a one-row step refills one node.
        std::size_t index = first + (slot + rows_.size() - first % rows_.size()) % rows_.size();
        RowSlot& row = rows_[slot];
        row.node->setVisible(index < rowCount_);
        // A slot that already shows its row is not filled again, so changed data needs a new
        // setRows() call.
        if (index < rowCount_ && index != row.index) {
            row.index = index;
            row.node->setY(static_cast<double>(index) * rowHeight_);
            fillRow_(*row.node, index);
        }
    }
}

void ScrollArea::updateThumb() {
    double total = contentHeight();
    if (total <= height() || height() <= 0) {
        thumb_->setVisible(false);
        return;
    }
    // The thumb takes the share of the height that is in view: 200 over a content of 1000 gives
    // 40. It then travels 160, and at offset 400 of 800 it stands at 80.
    double length = std::max(kMinThumb, height() * height() / total);
    double travel = height() - length;
    thumb_->setVisible(true);
    thumb_->setSize(kThumbWidth, length);
    thumb_->setPosition(width() - kThumbWidth - 1,
                        maxScroll() > 0 ? travel * scroll_ / maxScroll() : 0);
}

// Converts pointer travel on the stage to layout units: drawn at double size, 10 stage units
// scroll 5. A scale of 0 falls back to 1 to avoid the division.
double ScrollArea::unitsPerStageY() const {
    Affine toStage = transformTo(nullptr);
    double scale = std::hypot(toStage.c, toStage.d);
    return scale > 0 ? 1 / scale : 1;
}

void ScrollArea::press(const Event& event) {
    stopGliding();
    dragging_ = true;
    dragged_ = false;
    pressStageY_ = event.stageY;
    pressScroll_ = scroll_;
    lastMs_ = animator_.clock().nowMs();
    lastScroll_ = scroll_;
    velocity_ = 0;
    // Listening on the root keeps the drag going when the pointer leaves the area.
    Node& root = stage_.root();
    if (!dragMove_.connected()) {
        dragMove_ = root.connect(EventKind::PointerMove, [this](Event& e) { drag(e.stageY); });
    }
    if (!dragRelease_.connected()) {
        dragRelease_ = root.connect(EventKind::PointerUp, [this](Event&) { release(); });
    }
}

void ScrollArea::drag(double stageY) {
    if (!dragging_) {
        return;
    }
    // Measured from the press and not from the last move, so rounding does not add up and the
    // content meets the pointer again after being held at an end.
    double moved = (stageY - pressStageY_) * unitsPerStageY();
    if (!dragged_ && std::abs(moved) > kDragSlop) {
        dragged_ = true;
        stage_.cancelClick();
    }
    if (!dragged_) {
        return;
    }
    scrollTo(pressScroll_ - moved);
    double now = animator_.clock().nowMs();
    // Two moves at the same clock reading would divide by zero; the later one is counted with the
    // next move.
    if (now > lastMs_) {
        double latest = (scroll_ - lastScroll_) / (now - lastMs_);
        // Smooths out uneven moves: from rest, two moves at speed 1 give 0.6 and then 0.84.
        velocity_ = kVelocityWeight * latest + (1 - kVelocityWeight) * velocity_;
        lastMs_ = now;
        lastScroll_ = scroll_;
    }
    showThumb();
}

void ScrollArea::release() {
    dragging_ = false;
    dragMove_.disconnect();
    dragRelease_.disconnect();
    if (animator_.clock().nowMs() - lastMs_ > kHeldStillMs) {
        velocity_ = 0;
    }
    if (dragged_ && std::abs(velocity_) > kGlideSpeed) {
        startGliding();
    } else if (dragged_) {
        restThumb();
    }
}

// A glide at speed v travels (v - kStopSpeed) / k before it stops, k the friction's decay rate:
// each notch adds kWheelStep of travel.
void ScrollArea::wheel(Event& event) {
    if (maxScroll() <= 0) {
        return;  // an area around this one may scroll
    }
    // Keeps an area around this one from scrolling with the same notch.
    event.stopPropagation();
    if (dragging_ || event.wheelSteps == 0) {
        return;
    }
    const double decay = -std::log(kFrictionPerMs);
    double way = event.wheelSteps > 0 ? 1 : -1;
    // A notch against the glide drops the old speed and starts afresh in its own direction.
    bool sameWay = gliding_ && velocity_ * way > 0;
    // Starting at kStopSpeed makes the travel come out exact: one notch gives about 0.02 + 0.18 =
    // 0.2, which glides 60 units before it stops.
    double speed = (sameWay ? std::abs(velocity_) : kStopSpeed) +
                   std::abs(event.wheelSteps) * kWheelStep * decay;
    velocity_ = way * std::min(speed, kStopSpeed + kMostWheelSteps * kWheelStep * decay);
    showThumb();
    startGliding();
}

void ScrollArea::startGliding() {
    // A running glide keeps its frame handler and its clock, and picks up the changed velocity_ on
    // the next frame.
    if (gliding_) {
        return;
    }
    gliding_ = true;
    lastMs_ = animator_.clock().nowMs();
    glideFrame_ = stage_.connectEnterFrame([this] { glide(); });
}

void ScrollArea::glide() {
    double now = animator_.clock().nowMs();
    double dt = now - lastMs_;
    lastMs_ = now;
    scrollTo(scroll_ + velocity_ * dt);
    // The decay follows the elapsed time, so the friction does not depend on the frame rate.
    velocity_ *= std::pow(kFrictionPerMs, dt);
    // Only the end ahead counts; otherwise a throw away from the top would stop at once at offset
    // 0.
    bool atEnd = velocity_ < 0 ? scroll_ <= 0 : scroll_ >= maxScroll();
    if (std::abs(velocity_) < kStopSpeed || atEnd) {
        stopGliding();
        restThumb();
    }
}

void ScrollArea::stopGliding() {
    if (gliding_) {
        gliding_ = false;
        glideFrame_.disconnect();
    }
}

// Stops both the waiting timer and a running fade, as either would dim the thumb while the content
// still moves.
void ScrollArea::showThumb() {
    if (fadeDelay_) {
        fadeDelay_->stop();
    }
    if (fade_) {
        fade_->stop();
    }
    thumb_->setAlpha(1);
}

// Both callers come after a showThumb(), which has stopped the previous timer before it is
// replaced here.
void ScrollArea::restThumb() {
    fadeDelay_ = animator_.timer(kThumbRestMs, 1);
    fadeDelay_->onComplete([this] {
        fade_ = animator_.tween(*thumb_, NodeProperty::Alpha, 1, 0, kThumbFadeMs, Easing::Linear);
    });
    fadeDelay_->start();
}

}  // namespace roulette
