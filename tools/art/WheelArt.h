#pragma once

#include <string>

namespace roulette {

// Draws the wheel picture from the pocket table, so that each pocket stands exactly at the angle
// the spin aims the ball at. The picture is kSize square with the wheel's centre in its middle;
// the ball runs at radius kBallTrackRadius and settles at kPocketRadius.
class WheelArt {
  public:
    static constexpr double kSize = 480;
    static constexpr double kBallTrackRadius = 204;
    static constexpr double kPocketRadius = 134;

    static std::string faceSvg();
};

}  // namespace roulette
