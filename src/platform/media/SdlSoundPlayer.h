#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/SoundPlayer.h"

namespace roulette {

// Plays SOUND_DIR/NAME.wav through SDL audio, each file loaded on its first play and kept, up
// to kVoices at once. The output device is opened when a clip starts and closed once nothing
// has sounded for a while, so that no audio thread runs while the app is silent. Without a
// usable audio device it stays silent.
class SdlSoundPlayer : public SoundPlayer {
  public:
    static constexpr std::size_t kVoices = 8;
    static constexpr std::chrono::milliseconds kDefaultLinger{2000};

    explicit SdlSoundPlayer(std::filesystem::path soundDir,
                            std::chrono::milliseconds linger = kDefaultLinger);
    ~SdlSoundPlayer() override;

    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void play(const std::string& name) override;
    void stopAll() override;

    bool hasAudio();
    // Whether the output device, and with it SDL's audio thread, is running.
    bool deviceOpen() const;
    // Clips sounding now.
    std::size_t playing() const;

  private:
    using Clock = std::chrono::steady_clock;
    using Samples = std::vector<std::uint8_t>;
    struct Voice {
        const Samples* clip;
        std::size_t at;
    };

    // Null for a clip that could not be loaded; its failure is reported once.
    const Samples* clip(const std::string& name);
    bool startAudio();
    bool openDevice();
    std::size_t sounding() const;
    void closeWhenSilent();
    static void mix(void* player, std::uint8_t* stream, int length);

    std::filesystem::path soundDir_;
    const std::chrono::milliseconds linger_;
    std::map<std::string, std::unique_ptr<Samples>> clips_;

    // The audio state, the device and the close deadline are guarded by mutex_; the voices by
    // the device's lock, which the audio thread holds while mixing.
    mutable std::mutex mutex_;
    bool audioTried_ = false;
    bool audioInitialised_ = false;
    bool deviceFailed_ = false;
    std::condition_variable wake_;
    std::uint32_t device_ = 0;  // an SDL_AudioDeviceID
    Clock::time_point closeAt_;
    bool stopping_ = false;
    std::vector<Voice> voices_;
    std::thread closer_;
};

}  // namespace roulette
