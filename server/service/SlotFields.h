#pragma once

#include <string>
#include <vector>

#include "server/rules/Stakes.h"

namespace roulette::server {

// The stake on every slot of the board as JSON object members, as the game data sends them:
// rendered straight to text, the keys escaped once, and the all-zero set kept ready.
class SlotFields {
  public:
    SlotFields();

    // `"key":stake` for every wire slot and board-only slot, joined by commas.
    std::string render(const Stakes& stakes) const;

  private:
    struct Field {
        std::string key;
        std::string prefix;  // the key as JSON and the colon
    };

    std::vector<Field> fields_;
    std::string zeros_;
};

}  // namespace roulette::server
