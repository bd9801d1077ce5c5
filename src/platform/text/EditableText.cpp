/*
 * Edits a UTF-8 string through a caret counted in code points. Each edit asks Utf8::offsetOf for
 * byte positions before it changes text_, so a multi-byte character is not split. The editing
 * methods keep caret_ between 0 and length().
 */
#include "platform/text/EditableText.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace roulette {

void EditableText::setText(std::string text) {
    text_ = std::move(text);
    caret_ = length();
}

std::size_t EditableText::length() const {
    return Utf8::length(text_);
}

void EditableText::setCaret(std::size_t index) {
    caret_ = std::min(index, length());
}

bool EditableText::insert(std::string_view utf8) {
    std::vector<char32_t> typed = Utf8::decode(restrict_.filter(utf8));
    if (maxChars_ > 0) {
        // setText ignores the limit, so the text may already be over it; the comparison keeps the
        // subtraction from wrapping. With a limit of 5 and 4 characters present, pasting "abc"
        // inserts only "a".
        std::size_t room = maxChars_ > length() ? maxChars_ - length() : 0;
        typed.resize(std::min(typed.size(), room));
    }
    if (typed.empty()) {
        return false;
    }
    text_.insert(Utf8::offsetOf(text_, caret_), Utf8::encode(typed));
    caret_ += typed.size();
    return true;
}

bool EditableText::backspace() {
    if (caret_ == 0) {
        return false;
    }
    std::size_t from = Utf8::offsetOf(text_, caret_ - 1);
    text_.erase(from, Utf8::offsetOf(text_, caret_) - from);
    --caret_;
    return true;
}

bool EditableText::deleteForward() {
    if (caret_ >= length()) {
        return false;
    }
    std::size_t from = Utf8::offsetOf(text_, caret_);
    text_.erase(from, Utf8::offsetOf(text_, caret_ + 1) - from);
    return true;
}

// Clamps at both ends: -5 from caret 3 gives 0, and setCaret limits a forward move to the length.
void EditableText::moveCaret(int delta) {
    if (delta < 0) {
        auto back = static_cast<std::size_t>(-delta);
        caret_ = back > caret_ ? 0 : caret_ - back;
    } else {
        setCaret(caret_ + static_cast<std::size_t>(delta));
    }
}

std::string EditableText::masked(std::string_view maskChar) const {
    std::string out;
    for (std::size_t n = length(); n > 0; --n) {
        out += maskChar;
    }
    return out;
}

}  // namespace roulette
