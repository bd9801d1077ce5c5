/*
 * Hands WAV files to the browser and then asks for them by name. play goes through load on a
 * name's first use and keeps the outcome in clips_, so later plays touch no file. Calls to the JS
 * side carry this player's number, and none follow the opening one if that found no audio.
 */
#include "platform/web/WebSoundPlayer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" {
int roulette_sound_open(int player, int voices);
void roulette_sound_load(int player, const char* name, const char* path, const char* data,
                         std::size_t length);
void roulette_sound_play(int player, const char* name);
void roulette_sound_stop_all(int player);
int roulette_sound_sounding(int player);
void roulette_sound_close(int player);
}

namespace roulette {
namespace {

int nextPlayer() {
    static int last = 0;
    return ++last;
}

// The name becomes part of a file path, so dots and slashes are refused: "../x" fails at its first
// character. An empty name fails too.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

}  // namespace

// Members are initialised in the order the class declares them: number_ has to stay ahead of
// hasAudio_, whose initialiser passes it on.
WebSoundPlayer::WebSoundPlayer(std::filesystem::path soundDir)
    : soundDir_(std::move(soundDir)),
      number_(nextPlayer()),
      hasAudio_(roulette_sound_open(number_, static_cast<int>(kVoices)) != 0) {
}

WebSoundPlayer::~WebSoundPlayer() {
    if (hasAudio_) {
        roulette_sound_close(number_);
    }
}

void WebSoundPlayer::play(const std::string& name) {
    if (!hasAudio_) {
        return;
    }
    auto found = clips_.find(name);
    if (found == clips_.end()) {
        // A failed load is stored as false, so a missing file is tried and logged on the first
        // play and skipped quietly afterwards.
        found = clips_.emplace(name, load(name)).first;
    }
    if (found->second) {
        roulette_sound_play(number_, name.c_str());
    }
}

void WebSoundPlayer::stopAll() {
    if (hasAudio_) {
        roulette_sound_stop_all(number_);
    }
}

std::size_t WebSoundPlayer::playing() const {
    return hasAudio_ ? static_cast<std::size_t>(roulette_sound_sounding(number_)) : 0;
}

bool WebSoundPlayer::load(const std::string& name) {
    if (!isPlainName(name)) {
        std::cerr << "roulette: no sound may be called \"" << name << "\"\n";
        return false;
    }
    const auto path = soundDir_ / (name + ".wav");
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        std::cerr << "roulette: cannot load sound \"" << name << "\" from " << path << ": "
                  << std::strerror(errno) << "\n";
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (file.bad()) {
        std::cerr << "roulette: cannot read sound \"" << name << "\" from " << path << "\n";
        return false;
    }
    // The bytes are freed when load returns, so the JS side has to take what it needs during this
    // call.
    roulette_sound_load(number_, name.c_str(), path.c_str(), bytes.data(), bytes.size());
    return true;
}

}  // namespace roulette
