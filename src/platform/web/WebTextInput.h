#pragma once

#include <string>

#include "platform/display/TextInputHost.h"

namespace roulette {

class Stage;

// Text entry in a page. On a touch screen a canvas brings up no keyboard, so a field's focus
// focuses an input element of the page, out of sight, whose typing and Backspace and Enter go to
// the stage, and the form lifts once the page's visible part has shrunk for the keyboard;
// elsewhere SDL's own text input takes the physical keyboard's.
class WebTextInput : public TextInputHost {
  public:
    explicit WebTextInput(Stage& stage);
    ~WebTextInput() override;
    WebTextInput(const WebTextInput&) = delete;
    WebTextInput& operator=(const WebTextInput&) = delete;

    void startTextInput() override;
    void stopTextInput() override;
    bool showsScreenKeyboard() const override;
    // The page tells when its visible part shrinks for the keyboard and grows back.
    bool reportsScreenKeyboard() const override { return screenKeyboard_; }

    // From the page's input element and its visual viewport.
    static void typed(const std::string& text);
    static void key(int code);
    static void keyboardShown(bool shown);

  private:
    Stage& stage_;
    bool screenKeyboard_;
};

}  // namespace roulette
