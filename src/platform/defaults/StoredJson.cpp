#include "StoredJson.h"

#include <algorithm>

namespace quorvane::StoredJson {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of text, or 0 when there is none
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t sequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80,
                                  unsigned char high = 0xBF) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// One pass over the text that copies it, repairing the inside of strings and measuring the
// nesting of what lies outside them. Whatever else is wrong is left for the parser to find.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : text_(text) {
        out_.reserve(text.size());
    }

    // False when the nesting goes deeper than allowed; scanning stops there.
    bool run() {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '"') {
                string();
                continue;
            }
            out_ += c;
            ++position_;
            if (!structural(c)) {
                return false;
            }
        }
        return true;
    }

    std::string& text() { return out_; }
    std::vector<std::string>& repaired() { return repaired_; }

private:
    bool structural(char c) {
        switch (c) {
        case '{':
        case '[':
            if (++depth_ > maximumDepth) {
                return false;
            }
            if (depth_ == 1) {
                outerIsObject_ = c == '{';
            }
            expectName_ = depth_ == 1 && outerIsObject_;
            return true;
        case '}':
        case ']':
            depth_ -= depth_ > 0 ? 1 : 0;
            return true;
        case ',':
            expectName_ = depth_ == 1 && outerIsObject_;
            return true;
        case ':':
            expectName_ = false;
            return true;
        default:
            return true;
        }
    }

    // From the opening quote to past the closing one (or the end of the text).
    void string() {
        const bool isName = expectName_;
        const std::size_t start = out_.size();
        bool repairedHere = false;
        bool closed = false;
        out_ += '"';
        ++position_;
        while (position_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[position_]);
            if (c == '"') {
                out_ += '"';
                ++position_;
                closed = true;
                break;
            }
            if (c == '\\' && position_ + 1 < text_.size()) {
                out_.append(text_.substr(position_, 2));
                position_ += 2;
                continue;
            }
            const std::size_t length = c < 0x20 ? 0 : sequenceLength(text_.substr(position_));
            if (length == 0) {
                out_ += replacementCharacter;
                ++position_;
                repairedHere = true;
                continue;
            }
            out_.append(text_.substr(position_, length));
            position_ += length;
        }
        if (isName) {
            // The name as it stands in the text, without its quotes.
            const std::size_t end = out_.size() - (closed ? 1 : 0);
            member_ = out_.substr(start + 1, end - start - 1);
        }
        if (repairedHere) {
            note(depth_ == 0 || !outerIsObject_ ? std::string() : member_);
        }
    }

    void note(const std::string& member) {
        if (std::find(repaired_.begin(), repaired_.end(), member) == repaired_.end()) {
            repaired_.push_back(member);
        }
    }

    std::string_view text_;
    std::string out_;
    std::size_t position_ = 0;
    std::size_t depth_ = 0;
    bool outerIsObject_ = false;
    bool expectName_ = false;
    // The name of the outermost object's member being read.
    std::string member_;
    std::vector<std::string> repaired_;
};

} // namespace

Reading parse(std::string_view text) {
    Reading reading;
    Scanner scanner(text);
    if (!scanner.run()) {
        reading.value = nlohmann::json(nlohmann::json::value_t::discarded);
        reading.tooDeep = true;
        return reading;
    }
    reading.value = nlohmann::json::parse(scanner.text(), nullptr, false);
    if (!reading.value.is_discarded()) {
        reading.repairedMembers = std::move(scanner.repaired());
    }
    return reading;
}

} // namespace quorvane::StoredJson
