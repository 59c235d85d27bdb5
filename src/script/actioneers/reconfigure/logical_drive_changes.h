#pragma once

#include "script/actioneers/sections.h"

/// What a logical drive section of a reconfigure script asks for, in the values that statements hold. An empty text
/// asks for no change. At most one of the three sizes is given.
struct LogicalDriveChanges {
    std::string raid;
    std::string parityGroups;
    std::string stripeBlocks;
    std::string size; ///< In MiB, or "MAX", "*" or "MAXMBR".
    std::string sizeBlocks;
    std::string shrinkSize; ///< In MiB.
    std::string accelerator;
    std::string cacheWritePolicy; ///< Only for a caching logical drive.

    /// The statements that ask for the new size and for the new layout, by which a write that fails is named.
    const CommandType* resizing = nullptr;
    const CommandType* migrating = nullptr;

    bool deletes() const;
    bool resizes() const { return !size.empty() || !sizeBlocks.empty() || !shrinkSize.empty(); }
    bool migrates() const { return !raid.empty() || !stripeBlocks.empty() || !parityGroups.empty(); }
};

/// Nothing after an error that rules the section out. What a caching logical drive cannot change is dropped with a
/// warning. Of repeated statements the last one counts.
[[nodiscard]] std::optional<LogicalDriveChanges> readLogicalDriveChanges(const Section& section, CError& errors);
