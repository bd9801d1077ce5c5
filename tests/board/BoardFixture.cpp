/*
 * Loads the game layout onto a stage, puts a BetBoard over the fake host and turns a test's steps
 * into pointer events. The board exists only after makeBoard, so helpers such as tile, place and
 * the sums must not be used before it.
 */
#include "board/BoardFixture.h"

#include <algorithm>

#include "platform/display/TextField.h"

namespace roulette {

BoardFixture::BoardFixture()
    : layouts_(ROULETTE_ASSET_DIR "/layout",
               [this](const std::string& error) { loadErrors_.push_back(error); }) {
    screen_ = &stage_.root().addChild(layouts_.load("game"));
}

BoardFixture::~BoardFixture() {
    board_.reset();
}

// The counters are given to the host before the board is built, and their values are set once it
// stands.
void BoardFixture::makeBoard(ImageRenderer* renderer) {
    host_.showCountersOn(&boardPart());
    board_ = std::make_unique<BetBoard>(
        boardPart(), screen_->find("magBox"), host_,
        BoardServices{stage_, animator_, renderer,
                      [this](std::string_view sound) { sounds_.emplace_back(sound); }});
    host_.setCoinValues();
}

std::string BoardFixture::text(const std::string& path) {
    return screen_->getAs<TextField>(path).text();
}

SquareHitObj& BoardFixture::tile(const std::string& key) {
    SquareHitObj* found = board_->tileNamed(key);
    // Throws with the key, so a mistyped tile name fails with a readable message instead of a null
    // dereference.
    if (found == nullptr) {
        throw std::out_of_range("no tile " + key);
    }
    return *found;
}

Point BoardFixture::on(const std::string& path, Point local) {
    return part(path).localToStage(local);
}

void BoardFixture::press(Point at) {
    stage_.pointerDown(at.x, at.y);
}

void BoardFixture::moveTo(Point at) {
    stage_.pointerMove(at.x, at.y);
    // A held chip is moved by the frame, not by the pointer event.
    stage_.dispatchEnterFrame();
}

void BoardFixture::release() {
    Point at = stage_.pointer();
    stage_.pointerUp(at.x, at.y);
}

// A dragged chip's centre lies one shown width right of the pointer, at the same height.
Point BoardFixture::pointerFor(Point chipCentre) {
    const double width = Chip::kNaturalSize * Chip::kTableScale;
    return {chipCentre.x - width, chipCentre.y};
}

// For 50 this presses "betBoard.coin50.c50", the value button, which selects without spawning a
// chip.
void BoardFixture::select(std::uint32_t value) {
    press(on("betBoard.coin" + std::to_string(value) + ".c" + std::to_string(value)));
    release();
}

void BoardFixture::dropAt(Point chipCentre) {
    press(kFreeFelt);
    moveTo(pointerFor(chipCentre));
    release();
}

void BoardFixture::place(std::uint32_t value, const std::string& key) {
    // Selection comes first because dropAt spawns whatever value is selected.
    select(value);
    dropAt(tile(key).anchor());
}

std::uint32_t BoardFixture::stakesOnTable() const {
    std::uint32_t sum = 0;
    for (const SquareHitObj* t : board_->tiles()) {
        sum += t->stake();
    }
    return sum;
}

std::uint32_t BoardFixture::heldValue() const {
    std::uint32_t sum = 0;
    for (const Chip* chip : board_->chips()) {
        if (!chip->betPlaced()) {
            sum += chip->chipValue();
        }
    }
    return sum;
}

bool BoardFixture::heard(const std::string& sound) const {
    return std::ranges::find(sounds_, sound) != sounds_.end();
}

}  // namespace roulette
