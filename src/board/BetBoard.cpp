/*
 * Builds the betting table on a layout part and turns presses on it into booked stakes. A press on
 * the rack picks a value, a press on the table makes a chip of that value and takes its coins from
 * the host, and a chip that lands is matched to a tile, which books the stake the host accepts.
 * The display tree owns the tiles and chips; the lists kept here hold plain pointers, so a chip
 * has to leave them before its node is destroyed. Opening and closing the board connects and
 * disconnects the handlers. The same tiles show the coverage highlight and the winning glow, and
 * the magnified view redraws from recorded damage.
 */
#include "board/BetBoard.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "board/BoardHost.h"
#include "board/CornerBet.h"
#include "board/DozensTile.h"
#include "board/LineBet.h"
#include "board/PairBet.h"
#include "board/PayoutText.h"
#include "board/RowTile.h"
#include "board/StreetBet.h"
#include "board/TrioBet.h"
#include "board/singleBetBtn.h"
#include "board/tile_00.h"
#include "board/tile_19_36.h"
#include "board/tile_1_18.h"
#include "board/tile_black.h"
#include "board/tile_even.h"
#include "board/tile_odd.h"
#include "board/tile_red.h"
#include "platform/anim/Animator.h"
#include "platform/display/ImageRenderer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "table/SlotCatalogue.h"
#include "table/WheelNumbers.h"

namespace roulette {

namespace {

constexpr const char* kTableArt = "tableArt";
constexpr const char* kInfoText = "roulette_info_txt";
constexpr const char* kBetButton = "bet_btn";
constexpr const char* kUndoButton = "undo_btn";
constexpr const char* kRepeatButton = "prevbet_btn";
constexpr const char* kTakeButton = "take_btn";
constexpr const char* kBackButton = "back_btn";
constexpr const char* kMagPicture = "magPic";
constexpr double kHalfTransparent = 0.5;
// The glow's alpha starts above 1 on purpose of the curve: with a quadratic ease-out from 2 to 0
// it is 2(1-t)², so it stays at 1 or more for about the first 29% of a pulse and then fades.
constexpr double kGlowFrom = 2;
constexpr double kGlowTo = 0;

// The order matters: the constructor selects entry 0, so a new board starts with the 5 chip.
constexpr std::array<std::uint32_t, 5> kRackValues{5, 10, 50, 100, 500};

// What a rack part's name stands for; any other part stands for its chip's value.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 10> kRackNames{{
    {"c5", 5},
    {"coin5", 5},
    {"c10", 10},
    {"coin10", 10},
    {"c50", 50},
    {"coin50", 50},
    {"c100", 100},
    {"coin100", 100},
    {"c500", 500},
    {"coin500", 500},
}};

using TileMaker = std::unique_ptr<SquareHitObj> (*)(BetBoard&, const TilePlacement&);

// A constructor has no address to take, so this wrapper gives each tile class a plain function
// that fits the TileMaker table below.
template <class T>
std::unique_ptr<SquareHitObj> makeTile(BetBoard& board, const TilePlacement& placement) {
    return std::make_unique<T>(board, placement);
}

// Searched from the top by makeTileFor. The five-number and six-number lines share one class; a
// slot kind missing here would become a PairBet.
constexpr std::array<std::pair<SlotKind, TileMaker>, 15> kTileClasses{{
    {SlotKind::Straight, &makeTile<singleBetBtn>},
    {SlotKind::Split, &makeTile<PairBet>},
    {SlotKind::Trio, &makeTile<TrioBet>},
    {SlotKind::Street, &makeTile<StreetBet>},
    {SlotKind::Corner, &makeTile<CornerBet>},
    {SlotKind::FiveLine, &makeTile<LineBet>},
    {SlotKind::SixLine, &makeTile<LineBet>},
    {SlotKind::Column, &makeTile<RowTile>},
    {SlotKind::Dozen, &makeTile<DozensTile>},
    {SlotKind::Low, &makeTile<tile_1_18>},
    {SlotKind::High, &makeTile<tile_19_36>},
    {SlotKind::Odd, &makeTile<tile_odd>},
    {SlotKind::Even, &makeTile<tile_even>},
    {SlotKind::Red, &makeTile<tile_red>},
    {SlotKind::Black, &makeTile<tile_black>},
}};

std::unique_ptr<SquareHitObj> makeTileFor(BetBoard& board, const BetSlot& slot,
                                          const TilePlacement& placement) {
    // These two keys are tested before the kind, since the table below is searched by kind alone
    // and could not tell them from other slots of their kind.
    if (slot.key == "pt0" || slot.key == "pt37") {
        return makeTile<tile_00>(board, placement);
    }
    for (const auto& [kind, maker] : kTileClasses) {
        if (kind == slot.kind) {
            return maker(board, placement);
        }
    }
    return makeTile<PairBet>(board, placement);
}

// The table as its picture `tableArt` shows it: placed where the picture is, and scaled with it
// when the picture is drawn at another size than the table's own.
TableDimensions dimensionsOn(const Node& boardPart) {
    TableDimensions dimensions;
    const Node* art = boardPart.getChildByName(kTableArt);
    if (art == nullptr) {
        return dimensions;
    }
    // The default dimensions give the table's own width. One factor, taken from the width alone,
    // scales all the lengths: a picture shown at twice that width doubles cell widths and row
    // heights alike. A picture without width keeps a scale of 1.
    const double naturalWidth = TableGeometry(dimensions).bounds().w;
    const double scale = art->width() > 0 ? art->width() / naturalWidth : 1;
    for (double* length :
         {&dimensions.padding, &dimensions.zeroWidth, &dimensions.cellWidth, &dimensions.rowHeight,
          &dimensions.columnBetWidth, &dimensions.dozenHeight, &dimensions.outsideHeight}) {
        *length *= scale;
    }
    dimensions.origin = {art->x(), art->y()};
    return dimensions;
}

bool isButton(const Node& node) {
    const std::string& name = node.name();
    if (name.ends_with("_btn")) {
        return true;
    }
    // A chip's value button need not carry the _btn suffix, so it is recognised by identity
    // through its parent chip.
    const auto* chip = dynamic_cast<const Chip*>(node.parent());
    return chip != nullptr && &node == &chip->valueButton();
}

// A press on a chip as a whole or on any button, or on anything inside a button.
bool landedOnChipOrButton(const Node* target, const Node& board) {
    if (dynamic_cast<const Chip*>(target) != nullptr) {
        return true;
    }
    // The walk goes up from the pressed node and stops below the board, so neither the board's own
    // name nor its ancestors can make a press count as a button press.
    for (const Node* node = target; node != nullptr && node != &board; node = node->parent()) {
        if (isButton(*node)) {
            return true;
        }
    }
    return false;
}

}  // namespace

BetBoard::BetBoard(Node& boardPart, Node* magBox, BoardHost& host, BoardServices services)
    : partRef_(boardPart.ref()),
      part_(&boardPart),
      magBox_(magBox != nullptr ? magBox->ref() : NodeRef{}),
      host_(host),
      services_(std::move(services)),
      geometry_(dimensionsOn(boardPart)) {
    // The order of these calls counts: the rack and the control references must exist before
    // enable_events connects to them, and showRepeatButton needs the bound buttons. The damage tap
    // can come after the building, because the first magnified picture is a full render.
    buildTiles();
    buildRack();
    bindControls();
    part_->setDamageTap(&magDamage_);
    hideMagBox();
    enable_events();
    selection_ = rack_[0]->ref();
    selectedChipVal_ = rack_[0]->chipValue();
    rack_[0]->setLook(Chip::kActiveLook);
    showRepeatButton(host_.holdsPrevBet());
}

BetBoard::~BetBoard() {
    // The tween's end handler captures this board, so it is stopped first, even when the part has
    // already gone.
    if (glowTween_) {
        glowTween_->stop();
    }
    // If the part was destroyed earlier, part_ and the pointers to chips inside it are dangling;
    // the reference tells, and nothing below may then run.
    if (partRef_.get() == nullptr) {
        return;
    }
    part_->setDamageTap(nullptr);
    for (Chip* chip : chips_) {
        chip->disableChip();
    }
}

void BetBoard::buildTiles() {
    std::size_t index = 0;
    if (Node* art = part_->getChildByName(kTableArt)) {
        // Tiles go directly above the table picture and below whatever the layout placed over it.
        // With the picture at child 2, the first tile takes index 3, the next 4, and so on in
        // geometry order. Without a picture they start at 0, the bottom.
        index = part_->childIndex(*art) + 1;
    }
    for (const TableTile& tile : geometry_.tiles()) {
        const TableCell* cell = geometry_.cell(tile.slot->key);
        // A slot without a cell of its own uses its drop area as the cell rectangle.
        TilePlacement placement{tile.slot->key, tile.anchor, tile.area,
                                cell != nullptr ? cell->rect : tile.area};
        part_->addChildAt(makeTileFor(*this, *tile.slot, placement), index++);
    }
    // Gives direct access to a tile by its slot index. Slots with a negative index are left out,
    // and an index without a tile stays null.
    wireTiles_.assign(static_cast<std::size_t>(SlotCatalogue::kWireSlotCount), nullptr);
    for (SquareHitObj* tile : tiles_) {
        if (tile->slot().index >= 0) {
            wireTiles_[static_cast<std::size_t>(tile->slot().index)] = tile;
        }
    }
}

// Puts a live chip in the place of each layout node named coin5 to coin500. Parent, depth,
// position and horizontal scale are read before the old node is destroyed, so the chip takes
// exactly its place. Where the layout has no such node, the chip is appended to the board at its
// default position.
void BetBoard::buildRack() {
    for (std::size_t i = 0; i < kRackValues.size(); ++i) {
        const std::string name = "coin" + std::to_string(kRackValues[i]);
        auto chip = std::make_unique<Chip>(Chip::kindOf(kRackValues[i]), name, this);
        Node* place = part_->find(name);
        Node& holder = place != nullptr ? *place->parent() : *part_;
        std::size_t at = place != nullptr ? holder.childIndex(*place) : holder.childCount();
        if (place != nullptr) {
            chip->setPosition(place->x(), place->y());
            chip->setScale(place->scaleX());
            holder.destroyChild(*place);
        }
        rack_[i] = &static_cast<Chip&>(holder.addChildAt(std::move(chip), at));
    }
}

// Registers a tile; buildTiles reads tiles_ right after making the tiles, so they must have been
// registered by then. tiles_ and shapes_ grow together and must keep the same order, because
// scanTilesForHit uses an index found in one to read the other. Straight tiles with a single
// number are also filed under that number for getMCFromNumber.
void BetBoard::addTile(SquareHitObj& addedTile) {
    tiles_.push_back(&addedTile);
    shapes_.push_back({addedTile.anchor(), addedTile.area()});
    const BetSlot& slot = addedTile.slot();
    if (slot.kind == SlotKind::Straight && slot.numbers.size() == 1 &&
        slot.numbers.front() < numberTiles_.size()) {
        numberTiles_[slot.numbers.front()] = &addedTile;
    }
}

SquareHitObj* BetBoard::scanTilesForHit(const Chip& hitChip) const {
    // The rectangle uses the chip's size as shown, scale included, in board coordinates: table
    // chips are direct children of the part, as the tiles are.
    const Rect chipArea{hitChip.x(), hitChip.y(), hitChip.shownWidth(), hitChip.shownHeight()};
    std::optional<std::size_t> index = DropRule::landingIndex(shapes_, chipArea);
    return index ? tiles_[*index] : nullptr;
}

// Drops every pointer kept here or by the tiles before the node is destroyed, so none is left
// dangling. Refunding the coins and destroying the node are separate choices; the value is read
// while the chip still exists.
void BetBoard::removeChip(Chip& chipToRemove, bool removeChildChip, bool addChipVal) {
    std::erase(chips_, &chipToRemove);
    if (heldChip_ == &chipToRemove) {
        heldChip_ = nullptr;
    }
    for (SquareHitObj* tile : tiles_) {
        tile->unstackChip(chipToRemove);
    }
    if (addChipVal) {
        host_.addCoins(chipToRemove.chipValue());
    }
    if (removeChildChip && chipToRemove.parent() != nullptr) {
        chipToRemove.parent()->destroyChild(chipToRemove);
    }
}

void BetBoard::chipLanded(Chip& chip) {
    // The chip must stop being the held one before submitAllBets runs, because that destroys a
    // chip still held, and would destroy the one that has just landed.
    if (heldChip_ == &chip) {
        heldChip_ = nullptr;
    }
    chip.disableChip();
    clearCoverage();
    hideMagBox();
    submitAllBets(false);
}

// Books every chip that is over a tile and not yet booked; a chip's mark keeps it from being
// booked twice when this runs again for the next landing. With updateBetText the round's bets are
// also posted: the host writes and saves them and the board closes.
void BetBoard::submitAllBets(bool updateBetText) {
    endWinningNumberGlow();
    if (heldChip_ != nullptr) {
        heldChip_->destroySelf();
    }
    // The loop runs over a copy, so a change to chips_ while a chip is being booked cannot upset
    // it.
    for (Chip* chip : std::vector<Chip*>(chips_)) {
        if (chip->betPlaced()) {
            continue;
        }
        if (SquareHitObj* tile = scanTilesForHit(*chip)) {
            // The tile books what the host returns for this chip, not the chip's own value.
            tile->book(*chip, host_.placeBet(chip->chipValue()));
            chip->markBetPlaced();
            chip->disableChip();
        }
    }
    if (updateBetText) {
        betPosted_ = true;
        host_.onWriteFun();
        host_.saveSOPrevBet();
        disable_events();
    }
    host_.setCoinValues();
}

// Removes all table chips, with or without a refund. With addChipValues, chips of 5 and 50 give
// back 55 coins and the tiles' stakes go to 0; without it, neither coins nor stakes are changed
// here. The host's bet total is cleared in both cases, even if no chip was on the table.
void BetBoard::clearChips(bool addChipValues) {
    hideMagBox();
    while (!chips_.empty()) {
        Chip& chip = *chips_.front();
        chip.disableChip();
        if (addChipValues) {
            host_.addCoins(chip.chipValue());
            resetHitTileBetValues();
        }
        // This erases the front chip from chips_, which is what ends the loop. The refund flag is
        // false because the coins were returned above; true would pay them twice.
        removeChip(chip, true, false);
    }
    host_.clearBetTotal();
}

void BetBoard::resetHitTileBetValues() {
    for (SquareHitObj* tile : tiles_) {
        tile->setStake(0);
    }
}

void BetBoard::stopTileGlow() {
    // The coverage list is emptied with the looks, so a later clearCoverage does not touch numbers
    // that are no longer lit.
    coverageLit_.clear();
    for (SquareHitObj* tile : tiles_) {
        tile->setLook(SquareHitObj::kNormalLook);
    }
}

void BetBoard::showCoverage(const SquareHitObj& tile) {
    const std::vector<unsigned>& covered = tile.getWinningNumbers();
    // Only numbers leaving the coverage change back. Going from a bet on 1 and 2 to one on 2 and 3
    // restores 1, leaves 2 lit and lights 3, without a flicker on 2.
    for (unsigned number : coverageLit_) {
        if (std::find(covered.begin(), covered.end(), number) == covered.end()) {
            showOwnLook(number);
        }
    }
    coverageLit_ = covered;
    for (unsigned number : covered) {
        if (SquareHitObj* numberTile = getMCFromNumber(number)) {
            numberTile->setLook(SquareHitObj::kHighlightLook);
        }
    }
    setInfo(std::string(PayoutText::forKind(tile.slot().kind)));
}

void BetBoard::clearCoverage() {
    for (unsigned number : coverageLit_) {
        showOwnLook(number);
    }
    coverageLit_.clear();
}

// A number's look without the coverage highlight: the winning number keeps its glow.
void BetBoard::showOwnLook(unsigned number) {
    SquareHitObj* numberTile = getMCFromNumber(number);
    if (numberTile == nullptr) {
        return;
    }
    const bool winning = glowing_ && glowTile_.get() == numberTile;
    numberTile->setLook(winning ? SquareHitObj::kHighlightLook : SquareHitObj::kNormalLook);
}

void BetBoard::showMagBox() {
    if (Node* box = magBox_.get()) {
        box->setVisible(true);
    }
}

void BetBoard::hideMagBox() {
    if (Node* box = magBox_.get()) {
        box->setVisible(false);
    }
}

Node* BetBoard::magPicture() const {
    Node* box = magBox_.get();
    return box != nullptr ? box->getChildByName(kMagPicture) : nullptr;
}

// The whole board at 1.5 times, then the box's rectangle around the pointer copied out of it,
// so that the point under the pointer shows at the box's centre. The enlarged board is drawn
// once and then only where the board changed; a step that changes nothing in the box draws
// nothing.
void BetBoard::renderMagBox() {
    Node* box = magBox_.get();
    Node* picture = magPicture();
    if (services_.renderer == nullptr || box == nullptr || picture == nullptr) {
        return;
    }
    // A part that reports no size is taken to have the full layout size, so the enlarged picture
    // is not asked for with zero width or height.
    const double boardWidth = part_->width() > 0 ? part_->width() : Stage::kLayoutWidth;
    const double boardHeight = part_->height() > 0 ? part_->height() : Stage::kLayoutHeight;
    const Point pointer = part_->stageToLocal(services_.stage.pointer());
    const double boxWidth = box->width();
    const double boxHeight = box->height();
    // A third of the box before enlarging is half of it after, at 1.5 times. With a box 90 wide
    // and the pointer at 100, the rectangle starts at (100 - 30) × 1.5 = 105, and the pointer's
    // pixel, 150, lies 45 further on, at the centre. The division by 3 depends on that
    // magnification.
    const Rect wanted{(pointer.x - boxWidth / 3) * kMagnification,
                      (pointer.y - boxHeight / 3) * kMagnification, boxWidth, boxHeight};
    bool boxChanged =
        bringMagBoardUpToDate(static_cast<int>(std::ceil(boardWidth * kMagnification)),
                              static_cast<int>(std::ceil(boardHeight * kMagnification)), wanted);
    if (!magBoard_) {
        return;
    }
    bool moved = wanted.x != magShown_.x || wanted.y != magShown_.y || wanted.w != magShown_.w ||
                 wanted.h != magShown_.h;
    // The picture's image is compared too, so the view is put back if the node has been given
    // another image since.
    if (!boxChanged && !moved && magView_ && picture->image() == magView_) {
        return;
    }
    magView_ = services_.renderer->copyRect(*magBoard_, wanted, kMagOutsideRgb, magView_);
    magShown_ = wanted;
    picture->setImage(magView_);
    picture->invalidate();
}

// Whether what changed on the enlarged board reaches into the shown rectangle (pixels).
bool BetBoard::bringMagBoardUpToDate(int width, int height, const Rect& shown) {
    if (!magBoard_ || magBoard_->width() != width || magBoard_->height() != height) {
        // A full render covers all damage recorded so far, so the record is emptied before
        // drawing; damage raised by the drawing itself stays for the next call.
        magDamage_.clear();
        magBoard_ = services_.renderer->renderToImage(*part_, kMagnification, width, height);
        return true;
    }
    bool reachesShown = false;
    // Text drawn for the first time may reach past its box: one more pass draws that.
    for (int pass = 0; pass < 2 && !magDamage_.empty(); ++pass) {
        std::vector<Rect> areas;
        if (magDamage_.all()) {
            areas.push_back({0, 0, static_cast<double>(width), static_cast<double>(height)});
        } else {
            for (const Rect& r : magDamage_.rects()) {
                // Each area is widened by a pixel on every side to cover edges that fall between
                // pixels after scaling. At 1.5 times, a rectangle from 10 to 30 becomes 15 to 45
                // and is redrawn from 14 to 46.
                areas.push_back({r.x * kMagnification - 1, r.y * kMagnification - 1,
                                 r.w * kMagnification + 2, r.h * kMagnification + 2});
            }
        }
        // Emptied before the redraw, not after, so that damage the redraw causes is kept for the
        // second pass.
        magDamage_.clear();
        for (const Rect& area : areas) {
            services_.renderer->redrawImage(*magBoard_, *part_, kMagnification, area);
            reachesShown = reachesShown || area.intersects(shown);
        }
    }
    return reachesShown;
}

// Starts the pulsing glow on a number's tile. A pulse still running on an earlier tile is stopped
// and that tile gets back its full alpha and normal look, as its own end handler would now act on
// the new tile. A number without a tile starts no pulse.
void BetBoard::setWinningNumberGlow(unsigned winNum) {
    glowing_ = true;
    SquareHitObj* tile = getMCFromNumber(winNum);
    if (tile == nullptr) {
        return;
    }
    if (glowTween_ && glowTween_->running()) {
        glowTween_->stop();
        if (Node* previous = glowTile_.get()) {
            previous->setAlpha(1);
            previous->setLook(SquareHitObj::kNormalLook);
        }
    }
    // Held as a reference and not a pointer, so endGlowPulse can see that the tile has been
    // destroyed.
    glowTile_ = tile->ref();
    tile->setLook(SquareHitObj::kHighlightLook);
    glowTween_ = services_.animator.tween(*tile, NodeProperty::Alpha, kGlowFrom, kGlowTo, kGlowMs,
                                          Easing::QuadOut);
    glowTween_->onEnd([this] { endGlowPulse(); });
}

// Restores the looks at once but lets the running pulse finish; endGlowPulse then finds glowing_
// false and sets the alpha back to 1 instead of restarting.
void BetBoard::endWinningNumberGlow() {
    glowing_ = false;
    stopTileGlow();
}

void BetBoard::endGlowPulse() {
    Node* tile = glowTile_.get();
    if (tile == nullptr) {
        return;
    }
    // Each finished pulse starts the next one while the glow is on. The highlight is set again
    // because stopTileGlow may have removed it in the meantime.
    if (glowing_) {
        glowTween_->restart();
        tile->setLook(SquareHitObj::kHighlightLook);
        return;
    }
    tile->setAlpha(1);
    tile->setLook(SquareHitObj::kNormalLook);
}

SquareHitObj* BetBoard::getMCFromNumber(unsigned winNum) const {
    return winNum < numberTiles_.size() ? numberTiles_[winNum] : nullptr;
}

SquareHitObj* BetBoard::tileNamed(std::string_view key) const {
    for (SquareHitObj* tile : tiles_) {
        if (tile->name() == key) {
            return tile;
        }
    }
    return nullptr;
}

// Shows a stake as a chip that cannot be moved, centred on the tile's anchor: with the anchor at
// 100 and a shown width of 30, it sits at 85. The scale is set before the shown size is read. It
// is not added to chips_, so clearChips leaves it and removeDisplayChip has to take it away.
Chip& BetBoard::addDisplayChip(const SquareHitObj& tile, std::uint32_t stake, double scale) {
    auto chip = std::make_unique<Chip>(ChipKind::Chip0, "displayChip", this);
    chip->setScale(scale);
    chip->setPosition(tile.anchor().x - chip->shownWidth() / 2,
                      tile.anchor().y - chip->shownHeight() / 2);
    chip->setLabel(std::to_string(stake));
    chip->showPlaced();
    chip->setEnabled(false);
    return part_->add(std::move(chip));
}

void BetBoard::removeDisplayChip(Chip& chip) {
    if (chip.parent() != nullptr) {
        chip.parent()->destroyChild(chip);
    }
}

// The tile's stake is written even when it is 0; in that case no chip is made and the result is
// null.
Chip* BetBoard::restoreStake(SquareHitObj& tile, std::uint32_t stake, double chipScale) {
    tile.setStake(stake);
    return stake > 0 ? &addDisplayChip(tile, stake, chipScale) : nullptr;
}

// The repeat and bet buttons take turns: showing one hides the other.
void BetBoard::showRepeatButton(bool offered) {
    if (Node* repeat = repeat_.node.get()) {
        repeat->setVisible(offered);
    }
    if (Node* bet = bet_.node.get()) {
        bet->setVisible(!offered);
    }
}

void BetBoard::setInfo(const std::string& text) {
    if (auto* field = infoText_.getAs<TextField>()) {
        field->setText(text);
    }
}

std::string BetBoard::info() const {
    auto* field = infoText_.getAs<TextField>();
    return field != nullptr ? field->text() : std::string();
}

void BetBoard::playSound(std::string_view sound) const {
    // The sound callback is optional, and calling an empty std::function would throw.
    if (services_.playSound) {
        services_.playSound(sound);
    }
}

Chip* BetBoard::rackChip(std::uint32_t value) const {
    for (Chip* chip : rack_) {
        if (chip != nullptr && chip->chipValue() == value) {
            return chip;
        }
    }
    return nullptr;
}

// A board drawn without one of them leaves it out.
void BetBoard::bindControls() {
    // A missing control becomes an empty reference, which the code using it checks for, so a
    // layout may omit any of these names.
    auto refOf = [this](const char* name) {
        Node* node = part_->find(name);
        return node != nullptr ? node->ref() : NodeRef{};
    };
    undo_.node = refOf(kUndoButton);
    bet_.node = refOf(kBetButton);
    repeat_.node = refOf(kRepeatButton);
    take_.node = refOf(kTakeButton);
    back_.node = refOf(kBackButton);
    infoText_ = refOf(kInfoText);
}

void BetBoard::setControl(Node* control, bool live) {
    if (control == nullptr) {
        return;
    }
    control->setAlpha(live ? 1 : kHalfTransparent);
    control->setEnabled(live);
}

void BetBoard::setClickControl(ClickControl& control, bool live, std::function<void()> action) {
    if (control.node.get() == nullptr) {
        return;
    }
    setControl(control.node.get(), live);
    // A control that is not live loses its handler as well as its look, so passing live as false
    // disconnects it whatever action is given.
    answerClicks(control, live ? std::move(action) : nullptr);
}

// Without an action the control answers nothing; a control that answers keeps its handler.
void BetBoard::answerClicks(ClickControl& control, std::function<void()> action) {
    Node* node = control.node.get();
    if (!action) {
        control.click.disconnect();
    } else if (node != nullptr && !control.click.connected()) {
        control.click =
            node->connect(EventKind::Click, [action = std::move(action)](Event&) { action(); });
    }
}

// Switches the click handler alone; the button's alpha and enabled state stay as setClickControl
// last left them.
void BetBoard::answerTake(bool answers) {
    answerClicks(take_,
                 answers ? std::function<void()>([this] { host_.takeBtn_clicked(); }) : nullptr);
}

void BetBoard::answerBack(bool answers) {
    answerClicks(back_, answers ? std::function<void()>([this] { host_.onBackFun(); }) : nullptr);
}

// Can be called on a board that is already open: handlers still connected are kept, so a press is
// not answered twice. The take button starts dimmed and without a handler, while back is live.
void BetBoard::enable_events() {
    open_ = true;
    setClickControl(undo_, true, [this] { onUndoFun(); });
    setClickControl(bet_, true, [this] { onBetFun(); });
    setClickControl(repeat_, true, [this] {
        // Asked at the click and not when connecting, since the host's answer can change while the
        // board is open.
        if (host_.takesBets()) {
            host_.onPrevBetFun();
        }
    });
    for (std::size_t i = 0; i < rack_.size(); ++i) {
        Chip* chip = rack_[i];
        setControl(chip, true);
        if (!rackPress_[i].connected()) {
            rackPress_[i] = chip->connect(
                EventKind::PointerDown, [this, chip](Event& event) { onRackPress(*chip, event); });
        }
    }
    if (!boardPress_.connected()) {
        boardPress_ =
            part_->connect(EventKind::PointerDown, [this](Event& event) { onBoardPress(event); });
    }
    setClickControl(take_, false, {});
    setClickControl(back_, true, [this] { host_.onBackFun(); });
}

void BetBoard::disable_events() {
    open_ = false;
    // A chip still under the finger would otherwise land on the closed board afterwards.
    if (heldChip_ != nullptr) {
        heldChip_->destroySelf();
    }
    setClickControl(undo_, false, {});
    setClickControl(bet_, false, {});
    setClickControl(repeat_, false, {});
    for (std::size_t i = 0; i < rack_.size(); ++i) {
        setControl(rack_[i], false);
        rackPress_[i].disconnect();
    }
    boardPress_.disconnect();
    // When the host reports 1 here, the take and back buttons keep the state they had; otherwise
    // they are closed with the rest.
    if (host_.roulettePrevTake() != 1) {
        setClickControl(take_, false, {});
        setClickControl(back_, false, {});
    }
}

void BetBoard::onRackPress(Chip& rackChip, Event& event) {
    playSound("Turn");
    Node* part = event.target != nullptr ? event.target : &rackChip;
    // Remembers the exact part pressed, for the check in onBoardPress; a press on the value text
    // counts as one on the whole chip.
    selection_ = (part == &rackChip.valueTxt() ? static_cast<Node*>(&rackChip) : part)->ref();
    for (Chip* chip : rack_) {
        chip->setLook(Chip::kIdleLook);
    }
    rackChip.setLook(Chip::kActiveLook);
    selectedChipVal_ = rackChip.chipValue();
    // The chip's own value stands unless the pressed part has a listed name: a part named c100
    // selects 100 whichever rack chip received the press.
    for (const auto& [name, value] : kRackNames) {
        if (part->name() == name) {
            selectedChipVal_ = value;
        }
    }
}

// Decides whether a press makes a chip. Presses on chips and buttons are dropped silently, as they
// have their own handlers; the other refusals buzz and explain themselves, and the first that
// applies gives the text.
void BetBoard::onBoardPress(Event& event) {
    Node* target = event.target;
    if (landedOnChipOrButton(target, *part_)) {
        return;
    }
    if (target != nullptr && selection_.get() == target) {
        refuse(kAlreadyUsingText);
        return;
    }
    if (!host_.chipsEnabled()) {
        refuse(kTimeIsUpText);
        return;
    }
    // Having exactly enough is accepted: 50 coins allow a 50 chip, 49 do not.
    if (host_.remainingCoins() < selectedChipVal_) {
        refuse(kNoCreditsText);
        return;
    }
    // The event carries stage coordinates, while the chip is positioned inside the board part.
    spawnChip(part_->stageToLocal({event.stageX, event.stageY}));
}

void BetBoard::refuse(const char* text) {
    playSound("DangerBuzzer");
    setInfo(text);
}

// Makes a chip under the pointer and starts dragging it. Its coins are taken now, not on landing,
// so 100 coins with a 50 chip in hand already read 50; whoever removes the chip decides on the
// refund. Placing a chip by hand also ends the offer to repeat the previous bet, which brings the
// bet button back.
void BetBoard::spawnChip(Point at) {
    auto made = std::make_unique<Chip>(Chip::kindOf(selectedChipVal_), "chip", this);
    made->setScale(Chip::kTableScale);
    made->setPosition(at.x, at.y);
    Chip& chip = part_->add(std::move(made));
    chips_.push_back(&chip);
    chip.startChipDrag();
    heldChip_ = &chip;
    if (host_.holdsPrevBet()) {
        showRepeatButton(false);
        host_.forgetRepeats();
    }
    host_.removeCoins(selectedChipVal_);
}

void BetBoard::onBetFun() {
    playSound("Click");
    if (!host_.takesBets()) {
        return;
    }
    // With nothing staked, the board stays open and asks for a bet; otherwise the bet is saved and
    // submitted.
    if (host_.betAmount() > 0) {
        host_.forgetRepeats();
        betPosted_ = true;
        host_.saveSOPrevBet();
        submitAllBets();
        return;
    }
    setInfo(kPlaceFirstText);
}

// Takes back every chip on the table, not just the last one, and refunds them all.
void BetBoard::onUndoFun() {
    setInfo("");
    clearChips(true);
}

}  // namespace roulette
