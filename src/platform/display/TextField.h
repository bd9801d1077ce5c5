#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/Key.h"
#include "platform/display/Node.h"
#include "platform/text/EditableText.h"

namespace roulette {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    double size = 20;  // layout units
    bool bold = false;
    std::uint32_t color = 0x000000;  // RRGGBB
    TextAlign align = TextAlign::Left;
    bool multiline = false;
    std::optional<std::uint32_t> background;  // RRGGBB behind the text

    bool operator==(const TextStyle&) const = default;
};

// A static or input text field in a box of width x height. Input fields take the focus when
// pressed (through the Stage) and then get typed text and editing keys. User edits raise
// Change; setText does not. The stage raises FocusIn/SoftKeyboardActivate when the field
// takes the focus and SoftKeyboardDeactivate/FocusOut when it loses it.
class TextField : public Node {
  public:
    explicit TextField(std::string name = {}, bool input = false);

    bool input() const { return input_; }
    void setInput(bool input);

    const std::string& text() const { return editable_.text(); }
    void setText(std::string text);
    // What is drawn: the text, or one mask character per code point for a password field.
    std::string displayText() const;
    bool password() const { return password_; }
    void setPassword(bool password);

    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style);
    std::uint32_t color() const { return style_.color; }
    void setColor(std::uint32_t rgb);
    double fontSize() const { return style_.size; }
    void setFontSize(double size);

    void setRestrict(const std::string& pattern) { editable_.setRestrict(RestrictSet(pattern)); }
    const std::string& restrict() const { return editable_.restrict().pattern(); }
    void setMaxChars(std::size_t maxChars) { editable_.setMaxChars(maxChars); }
    std::size_t maxChars() const { return editable_.maxChars(); }
    std::size_t caret() const { return editable_.caret(); }
    void setCaret(std::size_t index);

    bool focused() const { return focused_; }

    // Typing, as delivered by the stage to the focused field; each change raises Change.
    void typeText(const std::string& utf8);
    // Returns whether the field used the key.
    bool pressKey(Key key);

    ListenerId onFocusIn(Handler handler, std::string key = {});
    ListenerId onFocusOut(Handler handler, std::string key = {});
    ListenerId onChange(Handler handler, std::string key = {});

    // Called by the stage only.
    void setFocused(bool focused);

  private:
    // What drawing the field depends on beyond its box.
    struct Drawing {
        std::string text;
        TextStyle style;
        bool caretShown;
        std::size_t caret;
        bool operator==(const Drawing&) const = default;
    };

    Drawing drawing() const;
    // Runs change and reports the field's content as damage when its drawing changed.
    template <class Change>
    void redrawIfChanged(Change change);
    bool editByKey(Key key);
    void raise(EventKind kind);

    bool input_;
    bool password_ = false;
    bool focused_ = false;
    TextStyle style_;
    EditableText editable_;
};

}  // namespace roulette
