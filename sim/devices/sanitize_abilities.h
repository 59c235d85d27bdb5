#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// What a drive says that it can do to sanitize itself.
struct SanitizeAbilities {
    static constexpr std::string_view kKey = "sanitizeAbilities";

    bool cryptoScramble = true;
    bool blockErase = true;
    bool overwrite = true;
    bool unrestricted = true;
    bool capabilityPage = true; ///< Whether it has the maker's page 0xD0, besides the standard reports.

    void describe(Keys& keys);
};

} // namespace Sim
