#pragma once

namespace roulette {

// The platform's text entry: the soft keyboard on a phone, SDL text input on the desktop.
class TextInputHost {
  public:
    virtual ~TextInputHost() = default;
    virtual void startTextInput() = 0;
    virtual void stopTextInput() = 0;
    // Whether text entry brings up a keyboard on the screen, over the app.
    virtual bool showsScreenKeyboard() const = 0;
    // Whether the host tells the stage when that keyboard has really come up and gone
    // (Stage::setScreenKeyboardShown), instead of its coming with every focus.
    virtual bool reportsScreenKeyboard() const { return false; }
};

}  // namespace roulette
