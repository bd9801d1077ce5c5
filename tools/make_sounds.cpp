// Synthesises the app's sound clips as 44.1 kHz 16-bit mono WAV files:
//   make_sounds OUTPUT_DIR
// Deterministic: the same program writes the same files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// Rounds to the nearest sample: 0.06 s is 2646 samples, and 0.0025 s is 110.
int samplesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// An xorshift generator, which gives the same sequence for the same seed. The seed must not be 0,
// since shifting and xoring zero yields zero for ever. Each clip that needs noise makes its own
// generator, so changing one clip leaves the others as they were.
class Noise {
  public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // The top 53 bits divided by 2^52 lie in [0, 2), and taking 1 away centres them on zero.
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 52) - 1.0;
    }
    // A next() of 0 lands in the middle: between 0.9 and 1.12 it gives 1.01.
    double uniform(double low, double high) { return low + (next() + 1.0) / 2.0 * (high - low); }

  private:
    uint64_t state_;
};

// Two-pole filter after the RBJ audio EQ cookbook.
class Biquad {
  public:
    // Like the other two factories, divides the coefficients by a0 up front so that process() has
    // no division to do. The centre passes at full level, and a higher q narrows the band.
    // Frequencies must stay below half of kRate.
    static Biquad bandPass(double centre, double q) {
        double w = kTwoPi * centre / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        return Biquad(alpha / a0, 0, -alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0);
    }
    // The default q, about 1 / sqrt(2), gives the flattest response before the cutoff.
    static Biquad lowPass(double cutoff, double q = 0.707) {
        double w = kTwoPi * cutoff / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        double c = std::cos(w);
        return Biquad((1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0,
                      (1 - alpha) / a0);
    }
    static Biquad highPass(double cutoff, double q = 0.707) {
        double w = kTwoPi * cutoff / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        double c = std::cos(w);
        return Biquad((1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0,
                      (1 - alpha) / a0);
    }
    // The output depends on the last two inputs and outputs, so samples must arrive in order and
    // one filter serves one signal. The older value is moved along before the newer one overwrites
    // it.
    double process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    void apply(Samples& samples) {
        for (double& s : samples) {
            s = process(s);
        }
    }

  private:
    Biquad(double b0, double b1, double b2, double a1, double a2)
        : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A decaying sine, as a struck hard object rings.
void addRing(Samples& out, double at, double frequency, double amplitude, double decaySeconds,
             double length) {
    // The ring is added to what is already in the clip, and whatever would run past its end is
    // dropped. The start is not tested, so `at` must not be negative.
    int start = samplesFor(at);
    int count = samplesFor(length);
    for (int i = 0; i < count && start + i < static_cast<int>(out.size()); ++i) {
        // After decaySeconds the ring is down to about 37 percent. With a decay of 0.012 and a
        // length of 0.08 it is cut off near 0.1 percent, too faint to leave a step. The rise over
        // 0.4 ms takes about 18 samples.
        double t = static_cast<double>(i) / kRate;
        double attack = std::min(1.0, t / 0.0004);
        out[start + i] +=
            amplitude * attack * std::exp(-t / decaySeconds) * std::sin(kTwoPi * frequency * t);
    }
}

// A burst of filtered noise with a fast attack and an exponential tail.
void addBurst(Samples& out, Noise& noise, Biquad filter, double at, double amplitude,
              double decaySeconds, double length) {
    // The filter is a copy, so a burst does not alter the caller's. The noise is shared, so
    // successive bursts in a clip differ.
    int start = samplesFor(at);
    int count = samplesFor(length);
    for (int i = 0; i < count && start + i < static_cast<int>(out.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double attack = std::min(1.0, t / 0.0006);
        // The envelope is applied after the filter, so it fades the filter's own ringing as well.
        out[start + i] +=
            amplitude * attack * std::exp(-t / decaySeconds) * filter.process(noise.next());
    }
}

// One clack of two clay chips: a short click plus a few inharmonic modes.
void addChipClack(Samples& out, Noise& noise, double at, double amplitude, double pitch) {
    // Pitch scales all four parts together. The rings stand at about 1 : 1.58 : 2.27, not whole
    // multiples, which sounds hard rather than musical; the higher ones are weaker and die sooner.
    addBurst(out, noise, Biquad::bandPass(3200 * pitch, 1.2), at, amplitude * 1.6, 0.004, 0.03);
    addRing(out, at, 2650 * pitch, amplitude * 0.5, 0.012, 0.08);
    addRing(out, at, 4180 * pitch, amplitude * 0.35, 0.008, 0.06);
    addRing(out, at, 6020 * pitch, amplitude * 0.2, 0.005, 0.04);
}

// Fades along a quarter of a sine. The factor is 0 at the very first and last sample, so playback
// starts and stops without a click. Both lengths are capped at the clip's size, and a length of 0
// skips its loop.
void fadeEdges(Samples& samples, double fadeIn, double fadeOut) {
    int in = std::min(samplesFor(fadeIn), static_cast<int>(samples.size()));
    int out = std::min(samplesFor(fadeOut), static_cast<int>(samples.size()));
    for (int i = 0; i < in; ++i) {
        samples[i] *= std::sin(std::numbers::pi / 2 * i / in);
    }
    for (int i = 0; i < out; ++i) {
        samples[samples.size() - 1 - i] *= std::sin(std::numbers::pi / 2 * i / out);
    }
}

void normalise(Samples& samples, double peak) {
    double loudest = 0;
    for (double s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // A silent clip stays as it is, which also avoids dividing by zero. With a loudest sample of 2
    // and a peak of 0.5, everything is scaled by 0.25.
    if (loudest > 0) {
        for (double& s : samples) {
            s *= peak / loudest;
        }
    }
}

// The order matters. The filter removes offset and deep rumble and so changes the peak, which is
// measured afterwards; the fades come last and can only lower it. The copy leaves the caller's
// samples alone.
Samples finished(Samples samples, double peak, double fadeIn, double fadeOut) {
    Biquad::highPass(30).apply(samples);
    normalise(samples, peak);
    fadeEdges(samples, fadeIn, fadeOut);
    return samples;
}

Samples click() {
    Samples out(samplesFor(0.06));
    Noise noise(11);
    // The strike comes 1 ms in, after the 0.5 ms fade-in has ended, so its attack is not blunted.
    addBurst(out, noise, Biquad::bandPass(4200, 1.5), 0.001, 1.0, 0.0025, 0.02);
    addRing(out, 0.001, 2100, 0.5, 0.006, 0.05);
    return finished(out, 0.45, 0.0005, 0.01);
}

// Built like click(), but from lower frequencies and longer decays, for a duller sound.
Samples clickClose() {
    Samples out(samplesFor(0.09));
    Noise noise(12);
    addBurst(out, noise, Biquad::bandPass(1800, 1.2), 0.001, 1.0, 0.004, 0.03);
    addRing(out, 0.001, 820, 0.6, 0.012, 0.08);
    addRing(out, 0.001, 540, 0.3, 0.016, 0.08);
    return finished(out, 0.45, 0.0005, 0.015);
}

Samples switchBlip() {
    Samples out(samplesFor(0.16));
    // Two tones a fifth apart. Each lasts 70 ms and the second starts after 60 ms, so they overlap
    // for 10 ms. The loop below has no bounds test: the last tone ends at 0.13 s, inside the 0.16
    // s clip.
    for (auto [at, frequency] : {std::pair{0.0, 660.0}, {0.06, 990.0}}) {
        int start = samplesFor(at);
        int count = samplesFor(0.07);
        for (int i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double envelope = std::sin(std::numbers::pi * t / 0.07);
            // The squared sine begins and ends at zero, so the tones blend where they overlap. The
            // second sine adds a faint octave.
            out[start + i] +=
                envelope * envelope *
                (std::sin(kTwoPi * frequency * t) + 0.15 * std::sin(kTwoPi * 2 * frequency * t));
        }
    }
    return finished(out, 0.4, 0.002, 0.01);
}

Samples chipTurn() {
    Samples out(samplesFor(0.16));
    Noise noise(14);
    addChipClack(out, noise, 0.002, 1.0, 1.0);
    // The second chip follows 46 ms later, quieter and a little higher.
    addChipClack(out, noise, 0.048, 0.55, 1.07);
    return finished(out, 0.5, 0.0005, 0.02);
}

Samples chipsOnFelt() {
    Samples out(samplesFor(0.36));
    Noise noise(15);
    // The felt swallows the highs and the thud of the stack landing.
    addBurst(out, noise, Biquad::lowPass(220), 0.0, 3.0, 0.03, 0.15);
    const double times[] = {0.0, 0.022, 0.041, 0.067, 0.094, 0.13, 0.17};
    for (int i = 0; i < 7; ++i) {
        // Each clack has 0.72 of the loudness of the one before, from 1 down to about 0.14 for the
        // seventh, with a slightly different pitch each time.
        addChipClack(out, noise, times[i] + 0.001, std::pow(0.72, i), noise.uniform(0.9, 1.12));
    }
    // Applied to the whole mix, so the clacks are dulled along with the thud.
    Biquad::lowPass(5200).apply(out);
    return finished(out, 0.5, 0.0005, 0.06);
}

Samples buzzerPulses() {
    Samples out(samplesFor(0.55));
    Biquad tone = Biquad::lowPass(2600);
    auto gateAt = [](double t) {
        auto pulse = [t](double start, double end) {
            if (t < start || t > end) {
                return 0.0;
            }
            // The smallest of the three gives a rise over 8 ms, a level top and a fall over 20 ms:
            // in the first pulse both 0.004 s and 0.21 s give 0.5.
            return std::min({1.0, (t - start) / 0.008, (end - t) / 0.02});
        };
        // The pulses do not overlap, so the sum stays within 1.
        return pulse(0.0, 0.22) + pulse(0.28, 0.53);
    };
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double saw = std::fmod(t * 110.0, 1.0) * 2 - 1;
        double square = std::sin(kTwoPi * 117.0 * t) > 0 ? 1.0 : -1.0;
        // The sawtooth at 110 Hz and the square at 117 Hz beat against each other, which makes the
        // buzz rough. tanh bounds their sum smoothly within -1 and 1. The filter also runs while
        // the gate is shut, so its state carries on unbroken into the second pulse.
        out[i] = gateAt(t) * tone.process(std::tanh(1.8 * (saw + 0.7 * square)));
    }
    return finished(out, 0.42, 0.004, 0.02);
}

Samples tickTock() {
    Samples out(samplesFor(0.8));
    Noise noise(17);
    // The tock comes half a second after the tick, at 0.7 of its pitch and a little quieter.
    for (auto [at, pitch, loudness] : {std::tuple{0.001, 1.0, 1.0}, {0.5, 0.7, 0.85}}) {
        addBurst(out, noise, Biquad::bandPass(2400 * pitch, 3.0), at, loudness * 1.4, 0.003, 0.03);
        addRing(out, at, 1900 * pitch, loudness * 0.7, 0.018, 0.12);
        addRing(out, at, 3150 * pitch, loudness * 0.3, 0.01, 0.08);
    }
    return finished(out, 0.5, 0.0005, 0.05);
}

// As long as the game's spin: the wheel and ball at full speed, then the slow-down during which
// the ball drops onto the ring and bounces in; the last bounce lands as the wheel stops.
constexpr double kFullSpeedSeconds = 6.3;
constexpr double kSlowDownSeconds = 1.5;
// Where an out-bounce curve touches down, as fractions of the ball's one-second drop.
constexpr double kBounceTouchdowns[] = {0.364, 0.727, 0.909, 0.955, 1.0};

Samples wheelSpin() {
    const double length = kFullSpeedSeconds + kSlowDownSeconds;
    Samples out(samplesFor(length));
    Noise noise(18);
    // The whirr: rumbling noise swelling with each turn of the wheel, steady and then slowing.
    Biquad rumble = Biquad::bandPass(260, 0.8);
    Biquad air = Biquad::bandPass(1400, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double slowing = std::clamp((t - kFullSpeedSeconds) / kSlowDownSeconds, 0.0, 1.0);
        // Equals (1 - slowing) squared: halfway through the slow-down the speed is 0.25, so it
        // drops quickly at first and then levels out.
        double speed = 1.0 - slowing * (2 - slowing);
        double turnsPerSecond = 1.0 + 4.0 * speed;
        // Counts turns by adding up small steps, so the swell stays continuous while the speed
        // changes. The rate goes from 5 turns a second down to 1.
        phase += turnsPerSecond / kRate;
        double swell = 0.75 + 0.25 * std::sin(kTwoPi * phase);
        double level = 0.35 + 0.65 * speed;
        // Drawn once and fed to both filters, so the low and the high part come from the same
        // noise.
        double n = noise.next();
        out[i] = level * swell * (0.9 * rumble.process(n) + 0.25 * air.process(n));
    }
    // The ball rattling over the frets while it runs high.
    double t = 0.15;
    while (t < kFullSpeedSeconds) {
        addChipClack(out, noise, t, 0.07 * noise.uniform(0.6, 1.0), 1.6 * noise.uniform(0.9, 1.1));
        // Uneven gaps keep the rattle from sounding like a steady beat.
        t += noise.uniform(0.06, 0.16);
    }
    // Dropped at full speed's end, it bounces in, then rattles in its pocket as the wheel stops.
    const double drop = kFullSpeedSeconds;
    int i = 0;
    for (double touchdown : kBounceTouchdowns) {
        // The first touchdown falls at 6.3 + 0.364 = 6.664 s with loudness 0.4, the fifth at 7.3 s
        // with about 0.13.
        addChipClack(out, noise, drop + touchdown, 0.4 * std::pow(0.75, i++), 1.25);
    }
    // Stops 0.3 s before the end, where the closing fade begins. With the present lengths that
    // leaves two clacks, at 7.38 and 7.45 s.
    for (double settle = drop + 1.08; settle < length - 0.3; settle += 0.07) {
        addChipClack(out, noise, settle, 0.05, 1.3 * noise.uniform(0.95, 1.05));
    }
    return finished(out, 0.55, 0.25, 0.3);
}

// A bright bell arpeggio over a shimmer of chips: the win.
Samples winChime() {
    Samples out(samplesFor(1.5));
    Noise noise(19);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int n = 0; n < 4; ++n) {
        const double at = 0.01 + 0.11 * n;
        const double loud = n == 3 ? 1.0 : 0.7;
        // The notes start 0.11 s apart and ring on into each other; the last is the loudest. The
        // overtones lie slightly off 2 and 3 times the note and fade sooner, which gives the bell
        // its colour.
        addRing(out, at, notes[n], loud, 0.45, 1.1);
        addRing(out, at, notes[n] * 2.01, loud * 0.3, 0.2, 0.6);
        addRing(out, at, notes[n] * 3.02, loud * 0.12, 0.1, 0.4);
    }
    // Begins after the last note has been struck, at 0.34 s.
    for (double at = 0.46; at < 0.9; at += noise.uniform(0.03, 0.07)) {
        addChipClack(out, noise, at, 0.12 * noise.uniform(0.5, 1.0), noise.uniform(1.0, 1.3));
    }
    return finished(out, 0.5, 0.002, 0.3);
}

// Writes the 44-byte header and then the samples, replacing a file of the same name. The numbers
// go out low byte first, as WAV requires, whatever the byte order of the machine.
void writeWav(const std::filesystem::path& path, const Samples& samples) {
    auto put16 = [](std::ofstream& file, uint16_t v) {
        const char bytes[] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
        file.write(bytes, 2);
    };
    auto put32 = [&](std::ofstream& file, uint32_t v) {
        put16(file, static_cast<uint16_t>(v & 0xffff));
        put16(file, static_cast<uint16_t>(v >> 16));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream file(path, std::ios::binary);
    file.write("RIFF", 4);
    // The size that follows RIFF leaves out its own field and the tag: 44 - 8 = 36, plus the data.
    put32(file, 36 + dataBytes);
    file.write("WAVEfmt ", 8);
    put32(file, 16);
    put16(file, 1);  // PCM
    put16(file, 1);  // mono
    put32(file, kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; they have to agree with
    // one channel of 16 bits.
    put32(file, kRate * 2);
    put16(file, 2);
    put16(file, 16);
    file.write("data", 4);
    put32(file, dataBytes);
    for (double s : samples) {
        // Clamping keeps the product within the 16-bit range before it is narrowed. Scaling by
        // 32767 on both sides maps -1 to -32767 and 1 to 32767.
        double clamped = std::clamp(s, -1.0, 1.0);
        put16(file, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767))));
    }
    // A failed open or write leaves the stream in its failed state, so one test after the loop is
    // enough to notice it.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

// Returns 2 for a wrong call, 1 when a clip cannot be made or written, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sounds OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path outputDir = argv[1];
    // The first part becomes the file name, so Click is written as Click.wav.
    const std::vector<std::pair<std::string, std::function<Samples()>>> clips = {
        {"Click", click},       {"ClickClose", clickClose}, {"SndOFF", switchBlip},
        {"Turn", chipTurn},     {"Chall", chipsOnFelt},     {"DangerBuzzer", buzzerPulses},
        {"TickTock", tickTock}, {"WheelSpin", wheelSpin},   {"Win", winChime},
    };
    try {
        std::filesystem::create_directories(outputDir);
        for (const auto& [name, make] : clips) {
            // Clips are made and written one at a time. An error ends the run, and the files
            // already written stay.
            writeWav(outputDir / (name + ".wav"), make());
        }
    } catch (const std::exception& error) {
        std::cerr << "make_sounds: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
