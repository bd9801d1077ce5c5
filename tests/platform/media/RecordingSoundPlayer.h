#pragma once

#include <string>
#include <vector>

#include "platform/media/SoundPlayer.h"

namespace roulette {

// Remembers what it was asked to do, in order: "play Click", "stopAll".
class RecordingSoundPlayer : public SoundPlayer {
  public:
    void play(const std::string& name) override { calls.push_back("play " + name); }
    void stopAll() override { calls.push_back("stopAll"); }

    std::vector<std::string> played() const {
        std::vector<std::string> names;
        for (const auto& call : calls) {
            if (call.starts_with("play ")) {
                names.push_back(call.substr(5));
            }
        }
        return names;
    }

    std::vector<std::string> calls;
};

}  // namespace roulette
