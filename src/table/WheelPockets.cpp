/*
 * Holds the angle of each pocket on the wheel picture and finds it by number with a linear search.
 */
#include "table/WheelPockets.h"

#include <algorithm>

namespace roulette {

const std::array<Pocket, WheelPockets::kCount>& WheelPockets::inWheelOrder() {
    // Angles rise along the list from 0 to 351, so neighbours here are neighbours on the wheel.
    static constexpr std::array<Pocket, kCount> pockets{{
        {0, 0},      {28, 9.5},   {9, 20},     {26, 29},    {30, 38},    {11, 48},    {7, 57},
        {20, 67},    {32, 76.5},  {17, 86},    {5, 95},     {22, 104.5}, {34, 114},   {15, 123.5},
        {3, 133},    {24, 142},   {36, 152},   {13, 161.5}, {1, 171},    {37, 180.5}, {27, 190},
        {10, 199.5}, {25, 209},   {29, 218.5}, {12, 228},   {8, 237.5},  {19, 247},   {31, 256.5},
        {18, 266},   {6, 275.5},  {21, 285},   {33, 294.5}, {16, 304},   {4, 313.5},  {23, 322.5},
        {35, 332},   {14, 341.5}, {2, 351},
    }};
    return pockets;
}

double WheelPockets::angleOf(unsigned number) {
    const auto& pockets = inWheelOrder();
    auto it = std::find_if(pockets.begin(), pockets.end(),
                           [number](const Pocket& p) { return p.number == number; });
    // The fallback equals the angle of pocket 0, so the result alone does not reveal an unknown
    // number.
    return it == pockets.end() ? 0.0 : it->angle;
}

}  // namespace roulette
