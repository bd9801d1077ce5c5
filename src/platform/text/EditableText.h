#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/RestrictSet.h"

namespace roulette {

// The text of a field and what typing does to it: the restriction set, the most characters
// allowed, the caret (a code point index), backspace and delete by code point, and the
// masked form shown by a password field. Counts are in code points.
class EditableText {
  public:
    const std::string& text() const { return text_; }
    // Replaces the text as the program does: no restriction, caret to the end.
    void setText(std::string text);
    std::size_t length() const;

    void setRestrict(RestrictSet restrict) { restrict_ = std::move(restrict); }
    const RestrictSet& restrict() const { return restrict_; }
    void setMaxChars(std::size_t maxChars) { maxChars_ = maxChars; }  // 0: no limit
    std::size_t maxChars() const { return maxChars_; }

    std::size_t caret() const { return caret_; }
    void setCaret(std::size_t index);

    // Typing: returns whether the text changed.
    bool insert(std::string_view utf8);
    bool backspace();
    bool deleteForward();
    void moveCaret(int delta);

    // What a password field shows: one mask character per code point.
    std::string masked(std::string_view maskChar = "*") const;

  private:
    std::string text_;
    RestrictSet restrict_;
    std::size_t maxChars_ = 0;
    std::size_t caret_ = 0;
};

}  // namespace roulette
