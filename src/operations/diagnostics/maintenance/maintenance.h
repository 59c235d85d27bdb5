#pragma once

// Repairs that a service engineer runs by hand. None of them takes an argument.

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

namespace Operations {

/// Writes the configuration of each logical drive of an array back as the controller reports it, so that the
/// controller takes up again the drives that a failed physical drive had stopped. A drive that the controller holds as
/// failed is also told to bypass that state. The first failed command ends the run; the drives before it stay
/// refreshed.
class WriteRefreshLogicalDrives final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES, Schema::Array> {
public:
    Core::FilterReturn availability(Schema::Array& array) const override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

/// Asks the controller to take a cache module that it had given up on back into use.
class WriteRecoverCacheModule final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_RECOVER_CACHE_MODULE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Makes the controller look for its physical devices again, by pausing its background activity with hot-plug events
/// disabled and resuming it at once. Both commands are always sent; the first that fails is the result.
class WriteRescanPhysicalDrives final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES,
                                  Schema::ArrayController> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// Tells the controller to fail the drive, whatever the drive holds: the logical drives on it lose their redundancy,
/// or their data.
class WriteFailPhysicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE, Schema::PhysicalDrive> {
public:
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
