#include "platform/media/SdlSoundPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

namespace roulette {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSamples = 1024;

bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

}  // namespace

SdlSoundPlayer::SdlSoundPlayer(std::filesystem::path soundDir) : soundDir_(std::move(soundDir)) {
    audioInitialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    audioOpen_ = audioInitialised_ &&
                 Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kChannels, kChunkSamples) == 0;
}

SdlSoundPlayer::~SdlSoundPlayer() {
    if (audioOpen_) {
        Mix_HaltChannel(-1);
        clips_.clear();
        Mix_CloseAudio();
    }
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSoundPlayer::play(const std::string& name) {
    if (!audioOpen_) {
        return;
    }
    if (Mix_Chunk* chunk = clip(name)) {
        Mix_PlayChannel(-1, chunk, 0);
    }
}

void SdlSoundPlayer::stopAll() {
    if (audioOpen_) {
        Mix_HaltChannel(-1);
    }
}

Mix_Chunk* SdlSoundPlayer::clip(const std::string& name) {
    auto found = clips_.find(name);
    if (found != clips_.end()) {
        return found->second.get();
    }
    ChunkPtr chunk(nullptr, &Mix_FreeChunk);
    if (!isPlainName(name)) {
        std::cerr << "roulette: no sound may be called \"" << name << "\"\n";
    } else {
        const auto path = soundDir_ / (name + ".wav");
        chunk.reset(Mix_LoadWAV(path.c_str()));
        if (!chunk) {
            std::cerr << "roulette: cannot load sound \"" << name << "\" from " << path << ": "
                      << Mix_GetError() << "\n";
        }
    }
    return clips_.emplace(name, std::move(chunk)).first->second.get();
}

}  // namespace roulette
