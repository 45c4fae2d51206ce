// Text helpers shared by the engine and the state: UTF-8 aware trimming with
// the white-space classes the rest of the system relies on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::Text {

// Trims white space and line breaks from both ends: tab through carriage
// return, U+0085 and every Unicode space, line and paragraph separator.
std::string trimmed(std::string_view text);

// Trims only horizontal white space: tab and the Unicode space separators.
// Line feeds and carriage returns stay.
std::string trimmedHorizontally(std::string_view text);

// True when trimmed(text) would be empty.
bool isBlank(std::string_view text);

bool isValidUTF8(std::string_view text);

// True when the text holds, anywhere, a control character (C0, DEL or C1), white space or a line
// break, or an invisible format character (zero-width space and joiners, word joiner, byte order
// mark): what a pasted API key or token never holds. Malformed bytes do not count.
bool containsControlOrSpace(std::string_view text);

// The number of Unicode scalar values (malformed bytes count one each).
std::size_t characterCount(std::string_view text);

// The first count Unicode scalar values of the text, never cutting a sequence.
std::string prefix(std::string_view text, std::size_t count);

// The text with every malformed byte (one that starts no well-formed
// sequence) replaced by U+FFFD.
std::string withReplacementCharacters(std::string_view text);

// The text without the control characters that could restyle a terminal or
// hide part of a line when shown: C0 other than tab and line feed, DEL and
// C1. Malformed bytes are kept as they are.
std::string withoutControlCharacters(std::string_view text);

// The text with each line break (line feed, carriage return, CR LF, vertical
// tab, form feed, U+0085, U+2028, U+2029) turned into one space.
std::string onOneLine(std::string_view text);

// Server text for a place that shows one line: line breaks made spaces, then
// control characters removed.
std::string shownOnOneLine(std::string_view text);

// The text itself when it has at most count scalar values; otherwise its first ones followed by
// "…". The cut moves back rather than part a letter from its combining marks, a joiner from what
// it joins, or an emoji from its modifier or variation selector, so no glyph is cut in two.
std::string elided(std::string_view text, std::size_t count);

} // namespace quorvane::Text
