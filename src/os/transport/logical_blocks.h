#pragma once

#include "os/requests.h"
#include "os/transport/node_handle.h"

namespace Core::SysMod {

/// See sendLogicalIO.
[[nodiscard]] bool transferLogicalBlocks(const NodeHandle& node, const DescriptorFields& logicalDrive,
                                         Interface::SysMod::Command::LogicalIORequest& request);

} // namespace Core::SysMod
