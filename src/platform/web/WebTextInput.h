#pragma once

#include <string>

#include "platform/display/TextInputHost.h"

namespace roulette {

class Stage;

// Text entry in a page. On a touch screen a canvas brings up no keyboard, so a field's focus
// focuses an input element of the page, out of sight, whose typing and Backspace and Enter go to
// the stage; elsewhere SDL's own text input takes the physical keyboard's.
class WebTextInput : public TextInputHost {
  public:
    explicit WebTextInput(Stage& stage);
    ~WebTextInput() override;
    WebTextInput(const WebTextInput&) = delete;
    WebTextInput& operator=(const WebTextInput&) = delete;

    void startTextInput() override;
    void stopTextInput() override;
    bool showsScreenKeyboard() const override;

    // From the page's input element.
    static void typed(const std::string& text);
    static void key(int code);

  private:
    Stage& stage_;
    bool screenKeyboard_;
};

}  // namespace roulette
