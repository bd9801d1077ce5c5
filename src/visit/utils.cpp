/*
 * Plays sounds one at a time behind the soundsOn switch, formats clock text and measures
 * distances.
 */
#include "visit/utils.h"

#include <cmath>

#include "platform/media/SoundPlayer.h"

namespace roulette {

namespace {

std::string twoDigits(std::uint32_t value) {
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

}  // namespace

void utils::playSound(std::string_view sound) {
    // Stopping comes before the switch is tested, so a call with sound off still silences what is
    // playing.
    player_.stopAll();
    if (soundsOn) {
        player_.play(std::string(sound));
    }
}

void utils::stopAll() {
    player_.stopAll();
}

std::string utils::convertSecondsToMinSecs(std::uint32_t seconds) {
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

double utils::DistanceTwoPoints(double x1, double x2, double y1, double y2) {
    return std::hypot(x1 - x2, y1 - y2);
}

}  // namespace roulette
