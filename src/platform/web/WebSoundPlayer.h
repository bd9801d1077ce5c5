#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "platform/media/SoundPlayer.h"

namespace roulette {

// Plays SOUND_DIR/NAME.wav through Web Audio (JS glue: WebSoundPlayer.js), up to kVoices at
// once; each file is read from emscripten's file system on its first play and decoded by the
// browser, which keeps it. The page sounds only after the player's first gesture: a clip asked
// for before then does not sound, and nothing else is lost. Without Web Audio it stays silent.
class WebSoundPlayer : public SoundPlayer {
  public:
    static constexpr std::size_t kVoices = 8;

    explicit WebSoundPlayer(std::filesystem::path soundDir);
    ~WebSoundPlayer() override;

    WebSoundPlayer(const WebSoundPlayer&) = delete;
    WebSoundPlayer& operator=(const WebSoundPlayer&) = delete;

    void play(const std::string& name) override;
    void stopAll() override;

    bool hasAudio() const { return hasAudio_; }
    // Clips sounding now.
    std::size_t playing() const;

  private:
    // Whether the clip went to the browser; a failure is reported once.
    bool load(const std::string& name);

    std::filesystem::path soundDir_;
    int number_;
    bool hasAudio_;
    // name -> whether the browser has it
    std::map<std::string, bool> clips_;
};

}  // namespace roulette
