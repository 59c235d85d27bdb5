#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/visitors.h"

#include <cstdint>
#include <vector>

namespace Operations {

/// Creates one or more logical drives in the free space of an array, under the lowest free numbers. The result carries
/// the last of these as ATTR_NAME_DRIVE_NUMBER. Those that were created before a failure stay.
///
/// The first logical drive of a controller restores the controller's default settings, and reenumerates it. A later
/// one joins the tree only with ATTR_NAME_AUTO_REENUMERATE.
class WriteCreateLogicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CREATE_LOGICAL_DRIVE, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    void describeArguments(Schema::Array& array, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// The lowest numbers, zero-based, that no logical drive of the controller has: those that a creation gives its new
/// logical drives.
std::vector<std::uint16_t> freeLogicalDriveNumbers(const Core::Device& controller, std::size_t count);

/// What a creation of a plaintext logical drive asks of whoever is logged in to the controller's encryption, after its
/// own login and before it writes anything: the right to change keys, by which the new volume is made plaintext. A
/// success, the failure that the creation returns, or the failed read of the role table.
Core::OperationReturn requirePlaintextRight(Schema::ArrayController& controller);

/// The same creation, by the arguments of `operation`, for a hidden volume that becomes the SSD cache of `primary`.
/// Without a primary, the argument ATTR_NAME_PRIMARY_LUN_TO_CACHE names it. A volume that cannot be paired is removed.
Core::OperationReturn createCacheVolume(Schema::Array& cacheArray, const Core::DeviceOperation& operation,
                                        Schema::LogicalDrive* primary = nullptr);

} // namespace Operations
