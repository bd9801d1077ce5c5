#pragma once

#include "platform/display/TextInputHost.h"

namespace roulette {

// Text entry as a phone has it (an on-screen keyboard) unless told it is a desktop.
class FakeTextInput : public TextInputHost {
  public:
    void startTextInput() override { typing = true; }
    void stopTextInput() override { typing = false; }
    bool showsScreenKeyboard() const override { return screenKeyboard; }

    bool screenKeyboard = true;
    bool typing = false;
};

}  // namespace roulette
