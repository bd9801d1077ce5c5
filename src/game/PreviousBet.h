#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/display/NodeRef.h"

namespace roulette {

class BetBoard;
class GameScreen;
class SquareHitObj;

// The stakes last posted, kept in the store "roulette-sopb" so that the repeat button can post
// them again on a later game; at most twice in a row.
class PreviousBet {
  public:
    static constexpr const char* kStakesKey = "soTempArr";
    static constexpr const char* kTotalKey = "totBet";
    // The board-only splits by slot key: without them a repeat of a bet that had a stake there
    // would send a total its slots do not add up to, and the server would refuse it.
    static constexpr const char* kBoardOnlyKey = "boardOnly";
    static constexpr double kRepeatLimit = 2;

    explicit PreviousBet(GameScreen& game) : game_(game) {}

    // Whether the store holds a bet with a stake in it, so that a repeat would post something.
    bool holdsBet() const;
    void saveSOPrevBet();
    void loadSOPrevBet();
    void removeSOPrevBetChips(bool addChipValues = true);
    // The repeat button.
    void onPrevBetFun();
    // The store emptied, as after a refused bet; the bet button stands in its place.
    void forget();
    // Shows the repeat button in the bet button's place, or the bet button.
    void offerRepeat(bool offered);
    // A refused repeat: its chips leave the table and the restored total goes back to the
    // credits, as chips placed by hand are refunded.
    void takeBackRepeatedBet();
    // A new board holds no repeated chips yet.
    void dropChips() {
        chipArr2.clear();
        restoredTotal_ = 0;
    }

    // The display chips of the repeated bet.
    std::vector<NodeRef> chipArr2;

  private:
    void restoreStake(BetBoard& board, SquareHitObj& tile, const nlohmann::json& stake);

    GameScreen& game_;
    std::uint32_t restoredTotal_ = 0;
};

}  // namespace roulette
