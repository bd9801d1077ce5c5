#pragma once

#include <array>

namespace roulette {

struct Pocket {
    unsigned number;  // 37 is 00
    double angle;     // degrees clockwise from the 0 pocket on the wheel picture
};

// The 38 pockets of the American wheel in their order round the wheel, at the angles the wheel
// picture draws them. The angles are set one by one for the picture, not evenly spaced.
class WheelPockets {
  public:
    static constexpr std::size_t kCount = 38;

    static const std::array<Pocket, kCount>& inWheelOrder();
    // The pocket angle of a wheel number; 0 for anything outside 0 to 37.
    static double angleOf(unsigned number);
};

}  // namespace roulette
