// Reading JSON that a file of ours holds, which a person, another program or a damaged disk may
// have changed. Nesting is limited while the text is read, since the JSON library copies and
// writes out a value by recursion and a file nested a hundred thousand deep would end the process
// at every start. A string holding bytes that are not UTF-8, or raw control characters, costs
// only that string: the bytes are replaced by U+FFFD and the rest of the text is read.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::StoredJson {

// Far deeper than anything we write (our deepest value is three levels).
inline constexpr std::size_t maximumDepth = 64;

struct Reading {
    // Discarded (is_discarded()) when the text does not parse or is nested too deep.
    nlohmann::json value;
    // The members of the outermost object whose text was repaired, in the order they come;
    // an empty name stands for a string outside any member.
    std::vector<std::string> repairedMembers;
    bool tooDeep = false;
};

Reading parse(std::string_view text);

} // namespace quorvane::StoredJson
