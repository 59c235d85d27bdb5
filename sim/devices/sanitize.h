#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// A drive's own sanitize operation. Its contents are gone as soon as it begins.
struct Sanitize {
    static constexpr std::string_view kKey = "sanitize";

    enum class Phase { Idle, Running, Completed, Failed };

    Phase phase = Phase::Idle;
    std::uint16_t progress = 0; ///< Of 65536, while it runs. It does not advance by itself.
    bool unrestricted = false;  ///< A failure may be cleared without another sanitize.

    void describe(Keys& keys);
};

} // namespace Sim
