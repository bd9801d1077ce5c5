#pragma once

namespace roulette {

class Node;
class TextField;

// How the screens show a control in or out of use, and a watched field's placeholder.
class ControlState {
  public:
    static constexpr double kUnusableAlpha = 0.5;

    // Out of use: disabled, at half opacity. Its handlers are detached by its screen.
    static void setUsable(Node& control, bool usable);
    // The field's own placeholder in grey, shown plainly.
    static void showPlaceholder(TextField& field);
};

}  // namespace roulette
