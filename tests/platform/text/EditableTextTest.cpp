/*
 * Checks a text buffer with a caret, as used behind an input field, and the UTF-8 helper it is
 * tested beside. Limits, caret positions and deletions count code points, not bytes, which is why
 * most samples contain multi-byte characters. Typing through insert() obeys the restriction and
 * the length limit, while setText() bypasses both. The editing calls return whether they changed
 * something.
 */
#include <gtest/gtest.h>

#include "platform/text/EditableText.h"
#include "platform/text/Utf8.h"

namespace roulette {
namespace {

TEST(EditableText, TypingStopsAtMaxCharsCountedInCodePoints) {
    EditableText text;
    text.setMaxChars(3);
    EXPECT_TRUE(text.insert("\xC3\xA9\xC3\xA9"));
    // Two code points (four bytes) are in already, so one of the three letters fits. A partial
    // insert still counts as a change; the next one finds no room and returns false.
    EXPECT_TRUE(text.insert("abc"));
    // The literal is split because a hex escape takes every hex digit that follows, and 'a' is
    // one.
    EXPECT_EQ(text.text(),
              "\xC3\xA9\xC3\xA9"
              "a");
    EXPECT_FALSE(text.insert("z"));
}

TEST(EditableText, SetTextIgnoresRestrictionAndLimitAndPutsCaretAtEnd) {
    EditableText text;
    text.setRestrict(RestrictSet("0-9"));
    text.setMaxChars(2);
    text.setText("username");
    EXPECT_EQ(text.text(), "username");
    // Eight characters stand despite the limit of 2, with the caret behind the last.
    EXPECT_EQ(text.caret(), 8u);
}

TEST(EditableText, TypingFiltersThroughTheRestriction) {
    EditableText text;
    text.setRestrict(RestrictSet("0-9"));
    EXPECT_FALSE(text.insert("abc"));
    // The filter drops the letters and keeps the digits; the insert above returned false because
    // nothing was left.
    EXPECT_TRUE(text.insert("a1b2"));
    EXPECT_EQ(text.text(), "12");
}

TEST(EditableText, BackspaceRemovesWholeMultiByteCodePoints) {
    EditableText text;
    text.setText("a\xE2\x82\xAC\xF0\x9F\x8E\xB2");  // a, euro sign, game die
    // The three steps remove 4, 3 and 1 bytes, then the empty text gives false.
    EXPECT_TRUE(text.backspace());
    EXPECT_EQ(text.text(), "a\xE2\x82\xAC");
    EXPECT_TRUE(text.backspace());
    EXPECT_EQ(text.text(), "a");
    EXPECT_TRUE(text.backspace());
    EXPECT_FALSE(text.backspace());
    EXPECT_EQ(text.text(), "");
}

TEST(EditableText, EditsAtTheCaret) {
    EditableText text;
    text.setText("ac");
    // The caret goes from 2 to 1, and inserting one character brings it back to 2, although that
    // character is two bytes long.
    text.moveCaret(-1);
    text.insert("\xC3\xA9");
    EXPECT_EQ(text.text(),
              "a\xC3\xA9"
              "c");
    EXPECT_EQ(text.caret(), 2u);
    // Moving too far stops at 0 instead of wrapping around.
    text.moveCaret(-5);
    EXPECT_EQ(text.caret(), 0u);
    EXPECT_TRUE(text.deleteForward());
    EXPECT_EQ(text.text(),
              "\xC3\xA9"
              "c");
    // Beyond the end there is nothing to the right to delete.
    text.setCaret(99);
    EXPECT_FALSE(text.deleteForward());
}

TEST(EditableText, MaskShowsOneCharacterPerCodePoint) {
    EditableText text;
    text.setText("p\xC3\xA4ss");
    // Five bytes but four code points, so four mask characters.
    EXPECT_EQ(text.masked(), "****");
    EXPECT_EQ(text.masked("\xE2\x80\xA2"), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
}

TEST(Utf8, BrokenBytesCountAsOneCodePointEach) {
    // The lead byte 0xC3 lacks its continuation byte and counts by itself, as do 0xFF and 0xFE
    // below, which UTF-8 never uses.
    EXPECT_EQ(Utf8::length("a\xC3"), 2u);
    EXPECT_EQ(Utf8::length("\xFF\xFE"
                           "b"),
              3u);
    EXPECT_EQ(Utf8::encode(Utf8::decode("\xE2\x82\xAC")), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace roulette
