#include "platform/web/WebTextInput.h"

#include <SDL.h>
#include <emscripten.h>

#include "platform/display/Key.h"
#include "platform/display/Stage.h"

extern "C" {
int roulette_text_on_touch_screen();
void roulette_text_start();
void roulette_text_stop();

EMSCRIPTEN_KEEPALIVE void roulette_text_typed(const char* text) {
    roulette::WebTextInput::typed(text);
}

EMSCRIPTEN_KEEPALIVE void roulette_text_key(int code) {
    roulette::WebTextInput::key(code);
}
}

namespace roulette {
namespace {

// The one text input the page's element types into.
Stage* typingStage = nullptr;

// By the codes WebTextInput.js sends.
constexpr int kBackspace = 1;
constexpr int kEnter = 2;

}  // namespace

WebTextInput::WebTextInput(Stage& stage)
    : stage_(stage), screenKeyboard_(roulette_text_on_touch_screen() != 0) {
}

WebTextInput::~WebTextInput() {
    if (typingStage == &stage_) {
        typingStage = nullptr;
        roulette_text_stop();
    }
}

void WebTextInput::startTextInput() {
    if (!screenKeyboard_) {
        SDL_StartTextInput();
        return;
    }
    typingStage = &stage_;
    roulette_text_start();
}

void WebTextInput::stopTextInput() {
    if (!screenKeyboard_) {
        SDL_StopTextInput();
        return;
    }
    typingStage = nullptr;
    roulette_text_stop();
}

bool WebTextInput::showsScreenKeyboard() const {
    return screenKeyboard_;
}

void WebTextInput::typed(const std::string& text) {
    if (typingStage != nullptr && !text.empty()) {
        typingStage->textInput(text);
    }
}

void WebTextInput::key(int code) {
    if (typingStage == nullptr) {
        return;
    }
    if (code == kBackspace) {
        typingStage->keyDown(Key::Backspace);
    } else if (code == kEnter) {
        typingStage->keyDown(Key::Enter);
    }
}

}  // namespace roulette
