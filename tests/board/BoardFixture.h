#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/BetBoard.h"
#include "board/FakeBoardHost.h"
#include "platform/anim/Animator.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Stage.h"
#include "support/VirtualClock.h"

namespace roulette {

class ImageRenderer;

// Screen 4's layout on a headless stage with a betting board over a fake game, driven through
// the stage as a finger would.
class BoardFixture : public testing::Test {
  protected:
    static constexpr Point kFreeFelt{520, 248};  // on the board, off every tile and control

    BoardFixture();
    ~BoardFixture() override;
    void makeBoard(ImageRenderer* renderer = nullptr);

    BetBoard& board() { return *board_; }
    Node& boardPart() { return screen_->get("betBoard"); }
    Node& part(const std::string& path) { return screen_->get(path); }
    std::string text(const std::string& path);
    SquareHitObj& tile(const std::string& key);

    // A point of a part, given in the part's own coordinates, on the stage.
    Point on(const std::string& path, Point local = {2, 2});
    void press(Point at);
    // The pointer moved and one display frame run.
    void moveTo(Point at);
    void release();
    // Where the pointer goes for a dragged table chip to be centred on a point.
    static Point pointerFor(Point chipCentre);
    void select(std::uint32_t value);
    // Spawns a chip of the selected value on the free felt and drops it with its centre there.
    void dropAt(Point chipCentre);
    void place(std::uint32_t value, const std::string& key);

    std::uint32_t stakesOnTable() const;
    std::uint32_t heldValue() const;
    bool heard(const std::string& sound) const;
    void forgetSounds() { sounds_.clear(); }

    Stage stage_;
    VirtualClock clock_;
    Animator animator_{clock_};
    LayoutLoader layouts_;
    std::vector<std::string> loadErrors_;
    Node* screen_ = nullptr;
    FakeBoardHost host_;
    std::vector<std::string> sounds_;
    std::unique_ptr<BetBoard> board_;
};

}  // namespace roulette
