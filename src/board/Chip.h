#pragma once

#include <cstdint>
#include <string>

#include "platform/display/Connection.h"
#include "platform/display/Node.h"

namespace roulette {

class BetBoard;
class SquareHitObj;
class TextField;

enum class ChipKind { Chip0, Chip5, Chip10, Chip50, Chip100, Chip500 };

// A betting chip: a rack chip, a chip spawned from the rack and dragged onto a tile, or a
// display chip (Chip0, value 0) that only shows a stake. Its position is its top-left corner in
// the board's coordinates. Parts: the value button "c" + value (the chip's body) and the label
// valueTxt in its middle.
class Chip : public Node {
  public:
    static constexpr double kNaturalSize = 64;
    static constexpr double kTableScale = 0.7;
    // The label's type and inks; it reads at 12 px on a chip at the table's scale.
    static constexpr double kLabelSize = 17.5;
    static constexpr std::uint32_t kLabelInk = 0x1A1A1A;
    static constexpr std::uint32_t kLabelPaper = 0xFFFFFF;
    static constexpr std::uint32_t kTileLimit = 5000;
    static constexpr int kIdleLook = 1;
    static constexpr int kActiveLook = 2;
    static constexpr int kPlacedLook = 3;

    static std::uint32_t valueOf(ChipKind kind);
    // The kind of a rack value; Chip0 for any other number.
    static ChipKind kindOf(std::uint32_t value);

    // board: the board the chip drags over; none for a chip that never moves.
    Chip(ChipKind kind, std::string name, BetBoard* board = nullptr);
    ~Chip() override;

    ChipKind kind() const { return kind_; }
    std::uint32_t chipValue() const { return chipValue_; }
    TextField& valueTxt() { return *valueTxt_; }
    Node& valueButton() { return *valueButton_; }
    const Node& valueButton() const { return *valueButton_; }
    void setLabel(std::string text);
    // The placed look: the label on an opaque white background.
    void showPlaced();

    // Follows the pointer from the next display frame, drops where the pointer is released.
    void startChipDrag();
    void disableChip();
    // Stops, hides the magnifier and has the board take it away with a refund; once only.
    void destroySelf();
    bool following() const { return following_; }
    bool destroyed() const { return destroyed_; }
    // Booked on the tile it lies on.
    bool betPlaced() const { return betPlaced_; }
    void markBetPlaced() { betPlaced_ = true; }

    // Size on the display, scale included.
    double shownWidth() const { return width() * scaleX(); }
    double shownHeight() const { return height() * scaleY(); }

  private:
    void dragStep();
    void drop();
    void land(SquareHitObj& tile);
    void stopFollowing();

    ChipKind kind_;
    std::uint32_t chipValue_;
    BetBoard* board_;
    Node* valueButton_ = nullptr;
    TextField* valueTxt_ = nullptr;
    // While the chip follows the finger.
    Connection dragFrame_, dragRelease_, dragPress_;
    bool following_ = false;
    bool destroyed_ = false;
    bool betPlaced_ = false;
};

}  // namespace roulette
