// What the log sinks write of a record's message. A record is one line of the
// file, and one journal entry read line by line: a value inside a message
// (a path, a server's error text) must never start a record of its own.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

class LogRecordText {
public:
    // The message with each line feed written as the two characters \n and
    // each carriage return as \r.
    static std::string oneLine(std::string_view message);
};

} // namespace quorvane
