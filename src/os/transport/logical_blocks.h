#pragma once

#include "os/requests.h"
#include "os/transport/node_handle.h"

namespace Core::SysMod {

/// Whether the drive's route and address take block transfers: a drive known only by its number takes none.
[[nodiscard]] bool carriesLogicalBlocks(const DescriptorFields& logicalDrive);

/// See sendLogicalIO.
[[nodiscard]] bool transferLogicalBlocks(const NodeHandle& node, const DescriptorFields& logicalDrive,
                                         Interface::SysMod::Command::LogicalIORequest& request);

} // namespace Core::SysMod
