#pragma once

#include "common/attribute_value.h"
#include "core/fwd.h"

namespace Operations {

/// Attributes that single out one device of the tree, by which a report refers to it.
using AssociationKey = Core::AttributeMap;

AssociationKey associationByUniqueId(const Core::Device& device);
AssociationKey associationByLogicalDriveNumber(std::uint16_t driveNumber);
AssociationKey associationByDeviceNumber(std::uint16_t deviceNumber);
AssociationKey associationByBusTarget(std::uint16_t address, Core::Device& device);

/// The device number for a raw drive address, which counts seven targets to a port. It is the address itself unless
/// the controller of `device` tells how many drives its ports take.
std::uint16_t deviceNumberFromBusTarget(std::uint16_t address, Core::Device& device);

} // namespace Operations
