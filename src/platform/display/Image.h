#pragma once

namespace roulette {

// Pixels made by an ImageRenderer (the magnifier's copy); a picture node can show one.
class Image {
  public:
    virtual ~Image() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace roulette
