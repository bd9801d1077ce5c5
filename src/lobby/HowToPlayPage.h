#pragma once

#include <string>
#include <vector>

#include "platform/display/Event.h"
#include "table/BetSlot.h"

namespace roulette {

class LobbyScreen;
class Node;

// Page 3: the rules of the game as this app plays it, with every kind of bet and its payout
// taken from the slot catalogue.
class HowToPlayPage {
  public:
    static constexpr const char* kContent = "htpcontainer_mc";
    static constexpr const char* kBetKinds = "betkinds_mc";
    static constexpr const char* kClose = "close1_btn";
    static constexpr double kBetRowHeight = 40;

    // One line of the bet table.
    struct BetKindLine {
        SlotKind kind;
        std::string name;
        std::string covers;
        std::size_t places;   // slots of the kind on the board
        unsigned multiplier;  // win points = stake * multiplier
        std::string payout;   // "35 to 1"
    };
    static std::vector<BetKindLine> betKindLines();

    // The parts of the page, bound when it is built.
    struct Parts {
        explicit Parts(Node& page);
        // The table of the bet kinds inside the scrolled content, if the page has one.
        Node* betKinds;
        Node& close;
    };

    explicit HowToPlayPage(LobbyScreen& lobby) : lobby_(lobby) {}

    void onHTPFun(Event& event);

  private:
    void fillBetKinds(Node& table);

    LobbyScreen& lobby_;
};

}  // namespace roulette
