/*
 * Implements the Text helpers on one UTF-8 decoder, decodeAt, which reads a single well-formed
 * scalar or reports the bytes as malformed. Trimming decodes forward from the start and backward
 * from the end through previousStart. Counting, prefix and elided step one scalar or one stray
 * byte at a time through stepAt, so they never stall on bad input. The rewriting helpers share
 * rewritten, which copies unchanged runs and splices in replacements. No state lasts between
 * calls; only onOneLine keeps a carriage-return flag, for the length of one call.
 */
#include "Text.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane::Text {

namespace {

// One decoded sequence: the scalar value and how many bytes it took.
struct Decoded {
    char32_t scalar;
    std::size_t length;
};

// The length follows from the lead byte's high bits, for example 0xE2 & 0xF0 == 0xE0 gives 3.
// Continuation bytes (10xxxxxx) and 0xF8 to 0xFF give 0, which decodeAt treats as malformed.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

// Decodes the well-formed sequence at offset, or nothing for malformed bytes.
std::optional<Decoded> decodeAt(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    const std::size_t length = sequenceLength(lead);
    // A sequence cut off by the end of the text is malformed, so a truncated last character counts
    // as stray bytes.
    if (length == 0 || offset + length > text.size()) {
        return std::nullopt;
    }
    if (length == 1) {
        return Decoded{lead, 1};
    }
    // Indexed by length: a lead byte keeps 5 payload bits in a 2-byte sequence, 4 in a 3-byte one
    // and 3 in a 4-byte one.
    static constexpr unsigned char leadMasks[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t scalar = lead & leadMasks[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[offset + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // For E2 82 AC the scalar goes 0x2, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        scalar = (scalar << 6) | (next & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF (F4 90 80 80
    // gives 0x110000) and UTF-16 surrogates, so only true scalar values come out.
    if (scalar < smallest[length] || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        return std::nullopt;
    }
    return Decoded{scalar, length};
}

bool isSpaceSeparator(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isHorizontalSpace(char32_t c) {
    return c == 0x09 || isSpaceSeparator(c);
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isSpaceOrLineBreak(char32_t c) {
    return isSpaceSeparator(c) || c == 0x09 || isLineBreak(c);
}

// C0 except tab and line feed, then DEL and C1; these are what withoutControlCharacters drops.
bool isHiddenControl(char32_t c) {
    return (c < 0x20 && c != 0x09 && c != 0x0A) || (c >= 0x7F && c <= 0x9F);
}

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Start of the scalar that ends just before end; end - 1 for a stray byte.
std::size_t previousStart(std::string_view text, std::size_t end) {
    // Moves back over at most three continuation bytes, the most a 4-byte sequence has after its
    // lead, and start > 0 keeps it in range. The decode check then requires the sequence found to
    // end exactly at end; otherwise the last byte stands alone.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    const auto decoded = decodeAt(text, start);
    if (decoded && start + decoded->length == end) {
        return start;
    }
    return end - 1;
}

template <typename Predicate>
std::string trimmedWith(std::string_view text, Predicate isTrimmed) {
    std::size_t begin = 0;
    // Stops at the first malformed byte as well as at the first kept scalar, so malformed bytes at
    // either end are never trimmed away.
    while (begin < text.size()) {
        const auto decoded = decodeAt(text, begin);
        if (!decoded || !isTrimmed(decoded->scalar)) {
            break;
        }
        begin += decoded->length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = previousStart(text, end);
        const auto decoded = decodeAt(text, start);
        // A stray final byte such as 0x80 either fails to decode or yields a sequence that does
        // not end at end, and both stop the trim.
        if (!decoded || start + decoded->length != end || !isTrimmed(decoded->scalar)) {
            break;
        }
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// Length of the scalar (or stray byte) at offset.
std::size_t stepAt(std::string_view text, std::size_t offset) {
    const auto decoded = decodeAt(text, offset);
    // A malformed byte advances by one, so every loop built on this ends and counts each stray
    // byte as one character.
    return decoded ? decoded->length : 1;
}

// The text with each scalar (or malformed byte, decoded as nothing) for which
// replace(decoded, replacement) returns true put in place by its replacement.
template <typename Replace>
std::string rewritten(std::string_view text, Replace replace) {
    std::string out;
    out.reserve(text.size());
    // runStart is the first byte not yet copied; untouched bytes go out in one append per run.
    std::size_t runStart = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decodeAt(text, offset);
        const std::size_t length = decoded ? decoded->length : 1;
        std::string_view replacement;
        if (replace(decoded, replacement)) {
            out.append(text, runStart, offset - runStart);
            out += replacement;
            runStart = offset + length;
        }
        offset += length;
    }
    // Copies the tail after the last replacement, or the whole text when nothing was replaced.
    out.append(text, runStart, text.size() - runStart);
    return out;
}

// What is drawn as part of the character before it: combining marks, the zero-width joiner,
// variation selectors, emoji skin-tone modifiers and tag characters.
bool extendsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

constexpr char32_t zeroWidthJoiner = 0x200D;

} // namespace

std::string trimmed(std::string_view text) {
    return trimmedWith(text, isSpaceOrLineBreak);
}

std::string trimmedHorizontally(std::string_view text) {
    return trimmedWith(text, isHorizontalSpace);
}

bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

bool isValidUTF8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const auto decoded = decodeAt(text, offset);
        if (!decoded) {
            return false;
        }
        offset += decoded->length;
    }
    return true;
}

bool containsControlOrSpace(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size(); offset += stepAt(text, offset)) {
        const auto decoded = decodeAt(text, offset);
        if (!decoded) {
            continue;
        }
        const char32_t c = decoded->scalar;
        // Wider than isHiddenControl: tab and line feed count here too.
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool invisible = (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
        if (control || invisible || isSpaceOrLineBreak(c)) {
            return true;
        }
    }
    return false;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); offset += stepAt(text, offset)) {
        ++count;
    }
    return count;
}

std::string prefix(std::string_view text, std::size_t count) {
    std::size_t offset = 0;
    // A count of zero, or an empty text, gives an empty prefix.
    for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken) {
        offset += stepAt(text, offset);
    }
    return std::string(text.substr(0, offset));
}

std::string withReplacementCharacters(std::string_view text) {
    return rewritten(text,
                     [](const std::optional<Decoded>& decoded, std::string_view& replacement) {
                         if (decoded) {
                             return false;
                         }
                         replacement = replacementCharacter;
                         return true;
                     });
}

std::string withoutControlCharacters(std::string_view text) {
    return rewritten(text, [](const std::optional<Decoded>& decoded, std::string_view&) {
        return decoded && isHiddenControl(decoded->scalar);
    });
}

std::string onOneLine(std::string_view text) {
    bool afterCarriageReturn = false;
    return rewritten(text,
                     [&](const std::optional<Decoded>& decoded, std::string_view& replacement) {
                         const bool wasCarriageReturn = afterCarriageReturn;
                         // The flag is updated for every scalar, breaks or not, so only a line
                         // feed directly after a carriage return is dropped: "a\r\nb" gives "a b",
                         // while "a\n\rb" gives two spaces.
                         afterCarriageReturn = decoded && decoded->scalar == U'\r';
                         if (!decoded || !isLineBreak(decoded->scalar)) {
                             return false;
                         }
                         // CR LF is one break: the line feed after a carriage return is dropped.
                         replacement = wasCarriageReturn && decoded->scalar == U'\n' ? "" : " ";
                         return true;
                     });
}

std::string shownOnOneLine(std::string_view text) {
    // Breaks first: a carriage return alone still parts two words.
    return withoutControlCharacters(onOneLine(text));
}

std::string elided(std::string_view text, std::size_t count) {
    // The start of every scalar up to the cut, so the cut can move back over whole ones.
    std::vector<std::size_t> starts;
    std::size_t offset = 0;
    for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken) {
        starts.push_back(offset);
        offset += stepAt(text, offset);
    }
    // The text ran out within count scalars, including exactly count, so it comes back whole
    // without an ellipsis.
    if (offset >= text.size()) {
        return std::string(text);
    }
    const auto scalarAt = [&](std::size_t at) {
        const auto decoded = decodeAt(text, at);
        // Malformed bytes read as 0, which neither extends nor joins, so they stop the cut from
        // moving back.
        return decoded ? decoded->scalar : char32_t{0};
    };
    // Back over the cluster the cut falls in: while what follows the cut belongs to what
    // precedes it, or what precedes it joins on to what follows.
    while (!starts.empty() &&
           (extendsPrevious(scalarAt(offset)) || scalarAt(starts.back()) == zeroWidthJoiner)) {
        // With count 1 and "e" followed by U+0301, the scalar after the cut extends the "e", so
        // the cut moves back to 0 and the result is just "…".
        offset = starts.back();
        starts.pop_back();
    }
    return std::string(text.substr(0, offset)) + "…";
}

} // namespace quorvane::Text
