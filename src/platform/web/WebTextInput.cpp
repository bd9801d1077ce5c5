/*
 * Sends text entry down one of two routes, chosen once in the constructor: SDL's own text input,
 * or an element of the page whose events come back through the static functions. On the page route
 * pageStage says which stage receives them, and typing whether text and keys are let through.
 */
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

EMSCRIPTEN_KEEPALIVE void roulette_text_keyboard(int shown) {
    roulette::WebTextInput::keyboardShown(shown != 0);
}
}

namespace roulette {
namespace {

// The stage of the page's one text input, and whether its element is taking text.
Stage* pageStage = nullptr;
bool typing = false;

// By the codes WebTextInput.js sends.
constexpr int kBackspace = 1;
constexpr int kEnter = 2;

}  // namespace

WebTextInput::WebTextInput(Stage& stage)
    : stage_(stage), screenKeyboard_(roulette_text_on_touch_screen() != 0) {
    // The input made last takes over the page's events.
    pageStage = &stage_;
}

WebTextInput::~WebTextInput() {
    // If an input for another stage has taken over since, its typing goes on undisturbed.
    if (pageStage == &stage_) {
        pageStage = nullptr;
        typing = false;
        roulette_text_stop();
    }
}

void WebTextInput::startTextInput() {
    if (!screenKeyboard_) {
        SDL_StartTextInput();
        return;
    }
    typing = true;
    roulette_text_start();
}

void WebTextInput::stopTextInput() {
    if (!screenKeyboard_) {
        SDL_StopTextInput();
        return;
    }
    typing = false;
    roulette_text_stop();
}

bool WebTextInput::showsScreenKeyboard() const {
    return screenKeyboard_;
}

void WebTextInput::typed(const std::string& text) {
    if (pageStage != nullptr && typing && !text.empty()) {
        pageStage->textInput(text);
    }
}

void WebTextInput::key(int code) {
    // Keys that arrive after stopTextInput are dropped, as typed does with text.
    if (pageStage == nullptr || !typing) {
        return;
    }
    if (code == kBackspace) {
        pageStage->keyDown(Key::Backspace);
    } else if (code == kEnter) {
        pageStage->keyDown(Key::Enter);
    }
}

void WebTextInput::keyboardShown(bool shown) {
    // Does not ask for typing: the keyboard may go away after stopTextInput has cleared it, and
    // the stage still has to hear of that.
    if (pageStage != nullptr) {
        pageStage->setScreenKeyboardShown(shown);
    }
}

}  // namespace roulette
