/*
 * Builds a chip's face from its kind and runs its life under the pointer. Starting a drag connects
 * handlers to the board's stage; each frame then moves the chip, redraws the magnifier and asks
 * the board which tile lies beneath. The release either lands the chip on that tile and reports it
 * to the board, or destroys it. The following and destroyed flags gate these steps, so a late
 * event changes nothing.
 */
#include "board/Chip.h"

#include <array>
#include <cstdint>

#include "board/BetBoard.h"
#include "board/SquareHitObj.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

struct KindLooks {
    ChipKind kind;
    std::uint32_t value;
    const char* art;
};

// Chip0 must stay first, because looksOf falls back to the front entry.
constexpr std::array<KindLooks, 6> kKinds{{
    {ChipKind::Chip0, 0, "chip_0"},
    {ChipKind::Chip5, 5, "chip_5"},
    {ChipKind::Chip10, 10, "chip_10"},
    {ChipKind::Chip50, 50, "chip_50"},
    {ChipKind::Chip100, 100, "chip_100"},
    {ChipKind::Chip500, 500, "chip_500"},
}};

// The label band across the chip's middle; the rest of the face is the value button.
constexpr Rect kLabelBox{6, 21, 52, 22};

const KindLooks& looksOf(ChipKind kind) {
    for (const KindLooks& entry : kKinds) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return kKinds.front();
}

}  // namespace

std::uint32_t Chip::valueOf(ChipKind kind) {
    return looksOf(kind).value;
}

// The match is exact: 50 gives Chip50, while 60 matches no entry.
ChipKind Chip::kindOf(std::uint32_t value) {
    for (const KindLooks& entry : kKinds) {
        if (entry.value == value) {
            return entry.kind;
        }
    }
    return ChipKind::Chip0;
}

Chip::Chip(ChipKind kind, std::string name, BetBoard* board)
    : Node(std::move(name)), kind_(kind), chipValue_(valueOf(kind)), board_(board) {
    const std::string art = looksOf(kind).art;
    setSize(kNaturalSize, kNaturalSize);
    // The order follows the look constants 1, 2 and 3, so idle and placed share one picture and
    // differ only in the label's background.
    setLooks({art + ".svg", art + "_active.svg", art + ".svg"});

    auto button = std::make_unique<Node>("c" + std::to_string(chipValue_));
    button->setSize(kNaturalSize, kNaturalSize);
    button->setFill(0x000000);
    button->setAlpha(0);
    valueButton_ = &add(std::move(button));

    auto label = std::make_unique<TextField>("valueTxt");
    label->setPosition(kLabelBox.x, kLabelBox.y);
    label->setSize(kLabelBox.w, kLabelBox.h);
    TextStyle style;
    style.size = kLabelSize;
    style.bold = true;
    style.color = kLabelInk;
    style.align = TextAlign::Center;
    label->setStyle(style);
    valueTxt_ = &add(std::move(label));
}

// The drag handlers capture this, so they are disconnected before the chip goes.
Chip::~Chip() {
    stopFollowing();
}

void Chip::setLabel(std::string text) {
    valueTxt_->setText(std::move(text));
}

void Chip::showPlaced() {
    setLook(kPlacedLook);
    TextStyle style = valueTxt_->style();
    style.background = kLabelPaper;
    valueTxt_->setStyle(style);
}

// May run again during a drag, since a press on the chip calls it too; the connected() checks keep
// one handler of each sort.
void Chip::startChipDrag() {
    if (board_ == nullptr || destroyed_) {
        return;
    }
    following_ = true;
    Stage& stage = board_->stage();
    if (!dragFrame_.connected()) {
        dragFrame_ = stage.connectEnterFrame([this] { dragStep(); });
    }
    if (!dragRelease_.connected()) {
        dragRelease_ = stage.root().connect(EventKind::PointerUp, [this](Event&) { drop(); });
    }
    if (!dragPress_.connected()) {
        dragPress_ = connect(EventKind::PointerDown, [this](Event&) { startChipDrag(); });
    }
    board_->showMagBox();
}

void Chip::stopFollowing() {
    if (!following_) {
        return;
    }
    following_ = false;
    dragFrame_.disconnect();
    dragRelease_.disconnect();
    dragPress_.disconnect();
}

void Chip::disableChip() {
    stopFollowing();
    setEnabled(false);
}

void Chip::destroySelf() {
    if (destroyed_) {
        return;
    }
    // Set before the board is called, so a nested call returns at once and the chip is not removed
    // twice.
    destroyed_ = true;
    stopFollowing();
    if (board_ != nullptr) {
        board_->clearCoverage();
        board_->hideMagBox();
        board_->removeChip(*this);
    }
}

// The chip sits one chip width right of the pointer, level with it, so the finger leaves it
// in sight.
void Chip::dragStep() {
    if (!following_ || destroyed_) {
        return;
    }
    Point pointer = board_->stage().pointer();
    Point local = parent() != nullptr ? parent()->stageToLocal(pointer) : pointer;
    // At scale 0.7 the chip shows 44.8 wide: its left edge goes 22.4 right of the pointer, which
    // puts its centre 44.8 away.
    setPosition(local.x + shownWidth() / 2, local.y - shownHeight() / 2);
    setLook(kActiveLook);
    board_->renderMagBox();
    if (SquareHitObj* tile = board_->scanTilesForHit(*this)) {
        tile->display_glow_fn();
    } else {
        board_->clearCoverage();
    }
    const double w = shownWidth();
    const double h = shownHeight();
    // Compares the top-left corner with the stage's layout size, which fits only while the parent
    // lies at the stage's origin. At 44.8 wide, an x of 44 ends the drag.
    if (x() < w || x() > Stage::kLayoutWidth - w || y() < h || y() > Stage::kLayoutHeight - h) {
        destroySelf();
    }
}

void Chip::drop() {
    if (!following_ || destroyed_) {
        return;
    }
    SquareHitObj* tile = board_->scanTilesForHit(*this);
    if (tile == nullptr) {
        destroySelf();
        return;
    }
    // Weighs the stake already on the tile, not the chip's own value.
    if (tile->stake() >= kTileLimit) {
        board_->playSound("DangerBuzzer");
        board_->setInfo(BetBoard::kOverLimitText);
        destroySelf();
        return;
    }
    land(*tile);
}

void Chip::land(SquareHitObj& tile) {
    // Following ends first, so no later frame pulls the chip off its anchor.
    stopFollowing();
    Point anchor = tile.anchor();
    setPosition(anchor.x - shownWidth() / 2, anchor.y - shownHeight() / 2);
    board_->playSound("Chall");
    showPlaced();
    board_->chipLanded(*this);
}

}  // namespace roulette
