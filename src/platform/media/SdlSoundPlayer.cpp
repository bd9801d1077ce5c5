/*
 * Mixes WAV clips in an SDL audio callback and keeps the output device open just as long as it is
 * needed. The play method fetches a clip, opens the device if necessary, adds a voice and pushes
 * back the closing deadline; mix runs on SDL's thread, advances the voices and drops finished
 * ones. A second thread, closeWhenSilent, sleeps until the deadline and closes the device if
 * nothing sounds. Where both locks are needed, mutex_ is taken before the device's lock, and mix
 * does not touch mutex_, so the threads cannot block each other for good.
 */
#include "platform/media/SdlSoundPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

namespace roulette {
namespace {

constexpr int kSampleRate = 44100;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
// Counted in frames, so one callback covers about 23 ms, or 4096 bytes in this format.
constexpr int kChunkSamples = 1024;
// Two bytes per sample: 44100 * 2 * 2 = 176400.
constexpr int kBytesPerSecond = kSampleRate * kChannels * 2;

// With no dots or slashes allowed, a name stays a single file name inside the sound folder. The
// lambda takes unsigned char because isalnum is undefined for negative values.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// The samples of a WAV file in the device's format; false with SDL's error.
bool loadWav(const std::filesystem::path& path, std::vector<std::uint8_t>& samples) {
    SDL_AudioSpec clipFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &clipFormat, &data, &length) == nullptr) {
        return false;
    }
    SDL_AudioCVT convert{};
    int built = SDL_BuildAudioCVT(&convert, clipFormat.format, clipFormat.channels, clipFormat.freq,
                                  kFormat, kChannels, kSampleRate);
    bool converted = built >= 0;
    // SDL gives 1 when a conversion is needed, 0 when the formats already agree and a negative
    // number when it cannot convert.
    if (built > 0) {
        // The conversion works in place and may need more room on the way than its result, so the
        // buffer is len_mult times the input and is cut to len_cvt afterwards.
        samples.resize(static_cast<std::size_t>(length) * convert.len_mult);
        std::memcpy(samples.data(), data, length);
        convert.buf = samples.data();
        convert.len = static_cast<int>(length);
        converted = SDL_ConvertAudio(&convert) == 0;
        samples.resize(static_cast<std::size_t>(convert.len_cvt));
    } else if (built == 0) {
        samples.assign(data, data + length);
    }
    SDL_FreeWAV(data);
    return converted;
}

}  // namespace

SdlSoundPlayer::SdlSoundPlayer(std::filesystem::path soundDir, std::chrono::milliseconds linger)
    : soundDir_(std::move(soundDir)), linger_(linger) {
}

SdlSoundPlayer::~SdlSoundPlayer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the closing thread cannot check the flag, miss the change
        // and then sleep through the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    if (closer_.joinable()) {
        // Joined before the device is touched, as that thread may be closing it. Closing the
        // device then ends the callback before voices_ is destroyed.
        closer_.join();
    }
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlSoundPlayer::hasAudio() {
    std::lock_guard lock(mutex_);
    return startAudio();
}

// SDL's audio starts with the first sound rather than with the app: it looks for devices.
bool SdlSoundPlayer::startAudio() {
    // The caller holds mutex_. SDL's audio is tried once; a failure there or in openDevice
    // silences the player for good.
    if (!audioTried_) {
        audioTried_ = true;
        audioInitialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return audioInitialised_ && !deviceFailed_;
}

bool SdlSoundPlayer::deviceOpen() const {
    std::lock_guard lock(mutex_);
    return device_ != 0;
}

std::size_t SdlSoundPlayer::playing() const {
    std::lock_guard lock(mutex_);
    return sounding();
}

void SdlSoundPlayer::play(const std::string& name) {
    std::unique_lock lock(mutex_);
    if (!startAudio()) {
        return;
    }
    const Samples* samples = clip(name);
    // The clip comes first, so a name that cannot be loaded does not open the device.
    if (samples == nullptr || (device_ == 0 && !openDevice())) {
        return;
    }
    SDL_LockAudioDevice(device_);
    // With all voices taken the new clip is dropped rather than cutting off another.
    if (voices_.size() < kVoices) {
        voices_.push_back(Voice{samples, 0});
    }
    SDL_UnlockAudioDevice(device_);
    // 352800 bytes last 2000 ms; with the default linger the device stays open for at least 4
    // seconds. The maximum below keeps a longer clip's deadline from being shortened.
    const auto length = std::chrono::milliseconds(samples->size() * 1000 / kBytesPerSecond);
    closeAt_ = std::max(closeAt_, Clock::now() + length + linger_);
    lock.unlock();
    wake_.notify_all();
}

void SdlSoundPlayer::stopAll() {
    {
        std::lock_guard lock(mutex_);
        if (device_ == 0) {
            return;
        }
        SDL_LockAudioDevice(device_);
        voices_.clear();
        SDL_UnlockAudioDevice(device_);
        // Brings the deadline forward, so the closing thread has to be woken from its wait for the
        // later one.
        closeAt_ = Clock::now() + linger_;
    }
    wake_.notify_all();
}

bool SdlSoundPlayer::openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = kFormat;
    wanted.channels = kChannels;
    wanted.samples = kChunkSamples;
    wanted.callback = &SdlSoundPlayer::mix;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The final 0 allows no deviation from the wanted format; SDL converts for the hardware, and
    // mix can rely on the clips' format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        deviceFailed_ = true;
        return false;
    }
    // The deadline left from the last opening may be past, so a new one is set before the closing
    // thread can look.
    closeAt_ = Clock::now() + linger_;
    SDL_PauseAudioDevice(device_, 0);
    // The thread outlives each closing of the device and is started just once. It waits for
    // mutex_, which the caller of openDevice still holds.
    if (!closer_.joinable()) {
        closer_ = std::thread([this] { closeWhenSilent(); });
    }
    return true;
}

std::size_t SdlSoundPlayer::sounding() const {
    if (device_ == 0) {
        return 0;
    }
    SDL_LockAudioDevice(device_);
    std::size_t count = voices_.size();
    SDL_UnlockAudioDevice(device_);
    return count;
}

void SdlSoundPlayer::closeWhenSilent() {
    std::unique_lock lock(mutex_);
    // Each wake-up goes through all the checks again, so spurious ones and changed deadlines need
    // no special care.
    while (!stopping_) {
        if (device_ == 0) {
            wake_.wait(lock);
        } else if (Clock::now() < closeAt_) {
            wake_.wait_until(lock, closeAt_);
        } else if (sounding() > 0) {
            // Playback can run behind the computed length, so a voice still sounding earns another
            // linger.
            closeAt_ = Clock::now() + linger_;
        } else {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }
}

void SdlSoundPlayer::mix(void* player, std::uint8_t* stream, int length) {
    auto& self = *static_cast<SdlSoundPlayer*>(player);
    // SDL does not clear the buffer, and the voices are added onto what is in it.
    std::memset(stream, 0, static_cast<std::size_t>(length));
    auto& voices = self.voices_;
    for (auto voice = voices.begin(); voice != voices.end();) {
        // A clip of 10000 bytes gives 4096, 4096 and then 1808 bytes, and is erased in that third
        // callback.
        const std::size_t left = voice->clip->size() - voice->at;
        const std::size_t count = std::min(left, static_cast<std::size_t>(length));
        SDL_MixAudioFormat(stream, voice->clip->data() + voice->at, kFormat,
                           static_cast<Uint32>(count), SDL_MIX_MAXVOLUME);
        voice->at += count;
        voice = voice->at >= voice->clip->size() ? voices.erase(voice) : voice + 1;
    }
}

// The caller holds mutex_, also while a file is read and converted, so other calls wait during a
// first play.
const SdlSoundPlayer::Samples* SdlSoundPlayer::clip(const std::string& name) {
    auto found = clips_.find(name);
    if (found != clips_.end()) {
        return found->second.get();
    }
    std::unique_ptr<Samples> samples;
    if (!isPlainName(name)) {
        std::cerr << "roulette: no sound may be called \"" << name << "\"\n";
    } else {
        const auto path = soundDir_ / (name + ".wav");
        samples = std::make_unique<Samples>();
        if (!loadWav(path, *samples)) {
            std::cerr << "roulette: cannot load sound \"" << name << "\" from " << path << ": "
                      << SDL_GetError() << "\n";
            samples.reset();
        }
    }
    // A failure is stored as null, so the file is not tried again. Stored clips stay in place
    // while the map grows, which the pointers in voices_ depend on.
    return clips_.emplace(name, std::move(samples)).first->second.get();
}

}  // namespace roulette
