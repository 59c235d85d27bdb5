#pragma once

// Where a device behind a controller sits: in the server's cabling, and in the tree.

#include "common/byte_view.h"
#include "core/fwd.h"

#include <cstdint>
#include <string>
#include <vector>

struct PHYSICAL_DRIVE_STATUS;

namespace Operations {

/// The long name if the controller supports those and it is not blank; otherwise the short one, which may be empty.
std::string connectorName(const Core::Device& controller, Common::ByteView longName, Common::ByteView shortName);

/// Publishes ATTR_NAME_PORT, ATTR_NAME_BOX and ATTR_NAME_BAY.
void publishLocation(Core::Device& device, const Core::Device& controller, const PHYSICAL_DRIVE_STATUS& identity);

/// Whether the device of that number is to be a child of `parent`: a controller, an enclosure or a cage.
///
/// The first enclosure that holds a device takes it, and the controller takes what none holds. All go by what the
/// enclosure discovery noted, so a command that fails later can neither lose a device nor list it twice.
bool belongsTo(const Core::Device& parent, std::uint16_t deviceNumber);

} // namespace Operations
