// Writes the wheel picture drawn from the pocket table: make_wheel_art assets/art/wheel_face.svg
#include <fstream>
#include <iostream>

#include "art/WheelArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_wheel_art OUTPUT.svg\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << roulette::WheelArt::faceSvg();
    return out ? 0 : 1;
}
