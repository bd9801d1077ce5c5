#pragma once

#include <functional>
#include <string_view>

namespace roulette {

class Animator;
class ImageRenderer;
class Stage;

// The platform parts the betting board works with. The sound sink plays one named sound
// (the game screen passes utils.playSound, which stops the others and honours the switch).
struct BoardServices {
    Stage& stage;
    Animator& animator;
    // Null where nothing can be drawn into an image: the magnifier then shows nothing.
    ImageRenderer* renderer = nullptr;
    std::function<void(std::string_view)> playSound;
};

}  // namespace roulette
