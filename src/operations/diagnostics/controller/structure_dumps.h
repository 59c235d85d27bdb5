#pragma once

// The structures of a controller other than its identity. Each function adds one structure to `parent`, or the
// status of the command that failed to bring it.

#include "operations/diagnostics/dump/node.h"
#include "schema/visitors.h"

namespace Operations::Diagnostics {

/// Also explains the flags, the redundancy bytes and the drive maps of the identify data. Yields the board id with the
/// maker's vendor id in its upper half, or 0 when the controller did not answer.
std::uint32_t dumpIdentifyController(Schema::ArrayController& controller, const Node& parent);

void dumpCacheConfigStatus(Schema::ArrayController& controller, const Node& parent);
void dumpControllerParameters(Schema::ArrayController& controller, const Node& parent);
void dumpMaintenanceOperation(Schema::ArrayController& controller, const Node& parent);
void dumpMNPStatus(Schema::ArrayController& controller, const Node& parent);
void dumpSubsystemParameters(Schema::ArrayController& controller, const Node& parent);
void dumpSurfaceStatus(Schema::ArrayController& controller, const Node& parent);
void dumpExpansionAbility(Schema::ArrayController& controller, const Node& parent);
void dumpEraseState(Schema::ArrayController& controller, const Node& parent);
void dumpPowerMode(Schema::ArrayController& controller, const Node& parent);

/// Sends nothing: it shows the power consumption that the controller's attributes hold.
void dumpTotalBoardPower(Schema::ArrayController& controller, const Node& parent);

} // namespace Operations::Diagnostics
