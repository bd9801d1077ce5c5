#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardServices.h"
#include "board/Chip.h"
#include "board/SquareHitObj.h"
#include "platform/display/Connection.h"
#include "platform/display/DamageRegion.h"
#include "platform/display/NodeRef.h"
#include "table/DropRule.h"
#include "table/TableGeometry.h"

namespace roulette {

class BoardHost;
class Image;
class TextField;
class Tween;

// The betting half of the game screen. Works on the layout part `betBoard` (betboard.json):
// builds the 161 tiles into it from the table geometry, placed on its picture `tableArt`, turns
// the rack places coin5 ... coin500 into rack chips, and runs the rack, the presses that spawn
// chips, the drop, undo, the bet and repeat buttons, opening and closing, the magnifier `magBox`
// (a part of the game screen) and the highlights. The board is expected at the stage's origin
// whenever chips are dragged.
class BetBoard {
  public:
    static constexpr double kMagnification = 1.5;
    static constexpr std::uint32_t kMagOutsideRgb = 0xFFFFFF;
    static constexpr double kGlowMs = 1000;

    static constexpr const char* kAlreadyUsingText = "You are already using that chip";
    static constexpr const char* kTimeIsUpText = "Time is up.  Chips cannot be placed";
    static constexpr const char* kNoCreditsText = "Not enough credits left";
    static constexpr const char* kOverLimitText = "You can not place the bet greater than 5000.";
    static constexpr const char* kPlaceFirstText = "Please place the bet first.";

    BetBoard(Node& boardPart, Node* magBox, BoardHost& host, BoardServices services);
    ~BetBoard();
    BetBoard(const BetBoard&) = delete;
    BetBoard& operator=(const BetBoard&) = delete;

    void enable_events();
    void disable_events();
    // Whether take_btn and back_btn answer a click (with the host's takeBtn_clicked and
    // onBackFun); their looks stay as they are. Opening the board withdraws the take; closing it
    // withdraws both unless a win waits.
    void answerTake(bool answers);
    void answerBack(bool answers);
    bool takeAnswers() const { return take_.click.connected(); }
    bool backAnswers() const { return back_.click.connected(); }

    void addTile(SquareHitObj& addedTile);
    // The tile the chip would land on, or none.
    SquareHitObj* scanTilesForHit(const Chip& hitChip) const;
    void removeChip(Chip& chipToRemove, bool removeChildChip = true, bool addChipVal = true);
    // A dragged chip has come to rest on a tile: it is booked there.
    void chipLanded(Chip& chip);
    // Books every unbooked chip that lies over a tile; with updateBetText also posts the bets.
    void submitAllBets(bool updateBetText = true);
    // Whether this round's stakes have gone to the server.
    bool betPosted() const { return betPosted_; }
    // A new round: its stakes are yet to be posted.
    void forgetPostedBet() { betPosted_ = false; }
    void clearChips(bool addChipValues = true);
    void resetHitTileBetValues();
    void stopTileGlow();
    // The coverage highlight of the slot under a dragged chip: its numbers lit and the payout
    // on the info line; the numbers lit for the slot before go back to their own looks.
    void showCoverage(const SquareHitObj& tile);
    // The numbers the coverage highlight lit go back to their own looks.
    void clearCoverage();

    void showMagBox();
    void hideMagBox();
    void renderMagBox();

    // The winning number's tile pulses once a second until the glow ends: when a chip is
    // booked, or at endWinningNumberGlow.
    void setWinningNumberGlow(unsigned winNum);
    void endWinningNumberGlow();
    bool glowing() const { return glowing_; }
    SquareHitObj* getMCFromNumber(unsigned winNum) const;
    SquareHitObj* tileNamed(std::string_view key) const;

    // A display chip (value 0) labelled with a stake, centred on the tile's anchor as a landed
    // chip is, on top of the board. Owned by the board's part; whoever made it removes it.
    Chip& addDisplayChip(const SquareHitObj& tile, std::uint32_t stake,
                         double scale = Chip::kTableScale);
    void removeDisplayChip(Chip& chip);
    // A stake put back on a tile as a stored bet holds it, shown by a display chip: the chip,
    // none for no stake.
    Chip* restoreStake(SquareHitObj& tile, std::uint32_t stake, double chipScale);
    // The repeat button in the bet button's place, or the bet button.
    void showRepeatButton(bool offered);

    // The message line roulette_info_txt.
    void setInfo(const std::string& text);
    std::string info() const;

    // The button handlers, as a click runs them.
    void onBetFun();
    void onUndoFun();

    Node& part() const { return *part_; }
    Node* magBox() const { return magBox_.get(); }
    Stage& stage() const { return services_.stage; }
    const TableGeometry& geometry() const { return geometry_; }
    void playSound(std::string_view sound) const;
    Chip* rackChip(std::uint32_t value) const;
    Node* selection() const { return selection_.get(); }
    std::uint32_t selectedChipVal() const { return selectedChipVal_; }
    bool open() const { return open_; }
    // The chip under the finger, if any.
    Chip* heldChip() const { return heldChip_; }
    // The chips spawned from the rack that lie on the board or are being dragged.
    const std::vector<Chip*>& chips() const { return chips_; }
    const std::vector<SquareHitObj*>& tiles() const { return tiles_; }
    // The tiles of the wire slots, by slot index.
    const std::vector<SquareHitObj*>& wireTiles() const { return wireTiles_; }

  private:
    // A button of the board's part, bound once, and the board's click handler on it.
    struct ClickControl {
        NodeRef node;
        Connection click;
    };

    void buildTiles();
    void bindControls();
    void buildRack();
    void onRackPress(Chip& rackChip, Event& event);
    void onBoardPress(Event& event);
    void refuse(const char* text);
    void spawnChip(Point at);
    void setControl(Node* control, bool live);
    void setClickControl(ClickControl& control, bool live, std::function<void()> action);
    static void answerClicks(ClickControl& control, std::function<void()> action);
    void endGlowPulse();
    void showOwnLook(unsigned number);
    Node* magPicture() const;
    bool bringMagBoardUpToDate(int width, int height, const Rect& shown);

    NodeRef partRef_;
    Node* part_;
    NodeRef magBox_;
    BoardHost& host_;
    BoardServices services_;
    TableGeometry geometry_;
    std::vector<Chip*> chips_;
    std::vector<SquareHitObj*> tiles_;
    std::vector<SquareHitObj*> wireTiles_;
    std::vector<TileShape> shapes_;
    std::array<SquareHitObj*, 38> numberTiles_{};
    std::array<Chip*, 5> rack_{};
    NodeRef selection_;
    std::uint32_t selectedChipVal_ = 5;
    bool open_ = false;
    bool betPosted_ = false;
    bool glowing_ = false;
    Chip* heldChip_ = nullptr;
    std::shared_ptr<Tween> glowTween_;
    NodeRef glowTile_;
    std::vector<unsigned> coverageLit_;
    // The board at the magnification, kept up to date with what changes on it, and the box's
    // picture cut out of it.
    DamageRegion magDamage_;
    std::shared_ptr<Image> magBoard_;
    std::shared_ptr<Image> magView_;
    Rect magShown_;
    // The board's controls and message line; its handlers detach when the board goes.
    ClickControl undo_, bet_, repeat_, take_, back_;
    NodeRef infoText_;
    Connection boardPress_;
    std::array<Connection, 5> rackPress_;
};

}  // namespace roulette
