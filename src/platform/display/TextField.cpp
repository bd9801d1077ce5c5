#include "platform/display/TextField.h"

namespace roulette {

TextField::TextField(std::string name, bool input)
    : Node(std::move(name), NodeKind::Text), input_(input) {
}

std::string TextField::displayText() const {
    return password_ ? editable_.masked("*") : editable_.text();
}

void TextField::typeText(const std::string& utf8) {
    if (input_ && editable_.insert(utf8)) {
        raise(EventKind::Change);
    }
}

bool TextField::pressKey(Key key) {
    if (!input_) {
        return false;
    }
    switch (key) {
        case Key::Backspace:
            if (editable_.backspace()) {
                raise(EventKind::Change);
            }
            return true;
        case Key::Delete:
            if (editable_.deleteForward()) {
                raise(EventKind::Change);
            }
            return true;
        case Key::Left:
            editable_.moveCaret(-1);
            return true;
        case Key::Right:
            editable_.moveCaret(1);
            return true;
        case Key::LineStart:
            editable_.setCaret(0);
            return true;
        case Key::LineEnd:
            editable_.setCaret(editable_.length());
            return true;
        case Key::Enter:
            if (style_.multiline) {
                typeText("\n");
                return true;
            }
            return false;
        default:
            return false;
    }
}

ListenerId TextField::onFocusIn(Handler handler, std::string key) {
    return addListener(EventKind::FocusIn, std::move(handler), std::move(key));
}

ListenerId TextField::onFocusOut(Handler handler, std::string key) {
    return addListener(EventKind::FocusOut, std::move(handler), std::move(key));
}

ListenerId TextField::onChange(Handler handler, std::string key) {
    return addListener(EventKind::Change, std::move(handler), std::move(key));
}

void TextField::raise(EventKind kind) {
    Event event;
    event.kind = kind;
    event.target = this;
    notify(event);
}

}  // namespace roulette
