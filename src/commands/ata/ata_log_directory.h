#pragma once

#include "commands/ata/ata_commands.h"

/// Reads the list of a drive's general-purpose logs.
class ATAReadLogDirectory : public ATAReadLogExt {
public:
    ATAReadLogDirectory() : ATAReadLogExt(0x00, 0, 1, {}) { getRequest().buffer = m_pageCounts; }

    /// The word of log 0, the directory itself, is its version.
    bool supports(std::uint8_t logAddress) const
    {
        return Common::ByteView(m_pageCounts).le16(std::size_t{2} * logAddress) != 0;
    }

private:
    std::array<std::uint8_t, 512> m_pageCounts{};
};
