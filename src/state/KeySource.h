#pragma once

#include "engine/EnumTraits.h"

#include <string_view>

namespace quorvane {

// Where a provider's API key comes from, as the settings and onboarding windows label it.
// `unreadable`: none, because the file of the saved keys is there but cannot be opened.
enum class KeySource { stored, environment, none, unreadable };

template <>
struct EnumTraits<KeySource> {
    static constexpr std::array<std::pair<KeySource, std::string_view>, 4> cases{{
        {KeySource::stored, "stored"},
        {KeySource::environment, "environment"},
        {KeySource::none, "none"},
        {KeySource::unreadable, "unreadable"},
    }};
};

} // namespace quorvane
