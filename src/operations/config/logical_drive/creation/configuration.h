#pragma once

#include "operations/config/logical_drive/creation/request.h"
#include "schema/array/logical_drive.h"

#include <optional>

namespace Operations {

/// `wCPCPort` of every new logical drive.
inline constexpr std::uint16_t kCPCPort = 2;

/// Whether a logical drive of this level gets the spares of its array.
bool assignsSpares(const Core::Device& controller, std::string_view raidLevel);

/// The strip that the configuration of a cache volume of this layout states; none for a level whose strip the
/// controller proposes.
std::optional<std::uint16_t> cacheStripeSize(const RaidLayout& layout, const Core::Device& controller);

/// Turns what the controller returned for a free number into the configuration of the first volume of a request that
/// has passed its checks, all but its signature and format version. False when the drives or the offset find no place
/// in it.
[[nodiscard]] bool fillConfiguration(Schema::LogicalDrive::Configuration& configuration, const CreationRequest& request,
                                     const Schema::Array& array, const Schema::ArrayController& controller);

} // namespace Operations
