/*
 * Declares the conversion of raw bytes to hex text, two characters per byte.
 */
#pragma once

#include <cstddef>
#include <string>

namespace roulette::server {

class Hex {
  public:
    static std::string of(const unsigned char* bytes, std::size_t size);
};

}  // namespace roulette::server
