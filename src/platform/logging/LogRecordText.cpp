/*
 * Escapes line breaks so that no text inside a message can begin a log record of its own.
 */
#include "LogRecordText.h"

namespace quorvane {

std::string LogRecordText::oneLine(std::string_view message) {
    std::string line;
    // Only a lower bound, since each escape adds one character: "a\nb" (3 characters) becomes a,
    // \, n, b (4).
    line.reserve(message.size());
    for (const char c : message) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

} // namespace quorvane
