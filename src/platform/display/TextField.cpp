/*
 * Holds a text field's content, style and focus, and invalidates the node only when its drawing
 * may have changed. Most setters run their change inside redrawIfChanged, which compares the
 * Drawing taken before with the one after, while setText and setStyle compare for themselves.
 * Typed text and editing keys take effect only on an input field, and an edit that alters the text
 * raises Change.
 */
#include "platform/display/TextField.h"

namespace roulette {

TextField::TextField(std::string name, bool input)
    : Node(std::move(name), NodeKind::Text), input_(input) {
}

std::string TextField::displayText() const {
    return password_ ? editable_.masked("*") : editable_.text();
}

TextField::Drawing TextField::drawing() const {
    // A hidden caret is reported at index 0, so moving it leaves two Drawings equal and causes no
    // redraw.
    bool caretShown = focused_ && input_ && !style_.multiline;
    return {displayText(), style_, caretShown, caretShown ? editable_.caret() : 0};
}

template <class Change>
void TextField::redrawIfChanged(Change change) {
    Drawing before = drawing();
    change();
    if (drawing() != before) {
        invalidate();
    }
}

void TextField::setInput(bool input) {
    redrawIfChanged([&] { input_ = input; });
}

void TextField::setText(std::string text) {
    // Both old values are taken first because text is moved from below. Equal text can still move
    // the caret, which matters only while it shows.
    bool changed = text != editable_.text();
    std::size_t caret = editable_.caret();
    editable_.setText(std::move(text));
    if (changed || (caret != editable_.caret() && drawing().caretShown)) {
        invalidate();
    }
}

void TextField::setPassword(bool password) {
    redrawIfChanged([&] { password_ = password; });
}

void TextField::setStyle(const TextStyle& style) {
    if (style != style_) {
        style_ = style;
        invalidate();
    }
}

void TextField::setColor(std::uint32_t rgb) {
    TextStyle style = style_;
    // Keeps the low 24 bits: 0xFF123456 becomes 0x123456, so a differing top byte alone causes no
    // redraw.
    style.color = rgb & 0xFFFFFF;
    setStyle(style);
}

void TextField::setFontSize(double size) {
    TextStyle style = style_;
    style.size = size;
    setStyle(style);
}

void TextField::setCaret(std::size_t index) {
    redrawIfChanged([&] { editable_.setCaret(index); });
}

void TextField::setFocused(bool focused) {
    redrawIfChanged([&] { focused_ = focused; });
}

void TextField::typeText(const std::string& utf8) {
    if (!input_) {
        return;
    }
    // Tests the restrict filter alone, before the insert. Partly accepted input can raise both
    // Change and Refused.
    bool refused = editable_.restrict().filter(utf8) != utf8;
    bool changed = false;
    redrawIfChanged([&] { changed = editable_.insert(utf8); });
    if (changed) {
        raise(EventKind::Change);
    }
    if (refused) {
        raise(EventKind::Refused);
    }
}

bool TextField::pressKey(Key key) {
    bool used = false;
    redrawIfChanged([&] { used = editByKey(key); });
    return used;
}

bool TextField::editByKey(Key key) {
    if (!input_) {
        return false;
    }
    switch (key) {
        case Key::Backspace:
            if (editable_.backspace()) {
                raise(EventKind::Change);
            }
            // The key counts as used even when there was nothing to delete.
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
            // Going through typeText puts the line break under the restrict filter too. A
            // single-line field leaves Enter unused for the caller.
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
