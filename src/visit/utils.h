#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace roulette {

class SoundPlayer;

// The shared helpers: the app's one sound switch and the clock text and distance routines.
// The app holds one instance; the pure routines need none.
class utils {
  public:
    explicit utils(SoundPlayer& player) : player_(player) {}

    // Stops every sound, then plays the named one once if sound is on.
    void playSound(std::string_view sound);
    void stopAll();
    bool soundsOn = true;

    // Two-digit minutes (more digits above 99) and seconds: 75 -> "01:15".
    static std::string convertSecondsToMinSecs(std::uint32_t seconds);
    // Distance between (x1, y1) and (x2, y2); note the argument order.
    static double DistanceTwoPoints(double x1, double x2, double y1, double y2);

  private:
    SoundPlayer& player_;
};

}  // namespace roulette
