#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/media/SoundPlayer.h"

namespace roulette {

// SDL_mixer playback of SOUND_DIR/NAME.wav, each file loaded on its first play and kept.
// Without a usable audio device it stays silent.
class SdlSoundPlayer : public SoundPlayer {
  public:
    explicit SdlSoundPlayer(std::filesystem::path soundDir);
    ~SdlSoundPlayer() override;

    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void play(const std::string& name) override;
    void stopAll() override;

    bool hasAudio() const { return audioOpen_; }

  private:
    using ChunkPtr = std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)>;

    // Null for a clip that could not be loaded; its failure is reported once.
    Mix_Chunk* clip(const std::string& name);

    std::filesystem::path soundDir_;
    bool audioInitialised_ = false;
    bool audioOpen_ = false;
    std::map<std::string, ChunkPtr> clips_;
};

}  // namespace roulette
