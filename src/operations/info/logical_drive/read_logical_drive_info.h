#pragma once

#include "core/operation.h"
#include "interface/terms/storage.h"
#include "schema/array/logical_drive.h"

struct SURFACE_STATUS;

namespace Operations {

/// Publishes the attributes of a logical drive; its type on the way up, when its partner has been read too.
///
/// Only a failure to sense the configuration or the status fails the read. Any other command that fails leaves its
/// own attributes unpublished.
class ReadLogicalDriveInfo final
    : public Core::TwoPassReadOperation<Interface::StorageMod::LogicalDrive::OPERATION_READ_LOGICAL_DRIVE_INFO,
                                        Schema::LogicalDrive> {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

private:
    using Configuration = Schema::LogicalDrive::Configuration;
    using Status = Common::copy_ptr<LOGICAL_DRIVE_STATUS>;
    using SurfaceStatus = Common::copy_ptr<SURFACE_STATUS>;

    static Core::OperationReturn readTopDown(Schema::LogicalDrive& drive);

    // The steps on the way down, in their order. Each may read what an earlier one has published.
    static void readConfigurationAttributes(Schema::LogicalDrive& drive, const Configuration& config);
    static void readGeometryAttributes(Schema::LogicalDrive& drive, const Configuration& config);
    static void readCacheAttributes(Schema::LogicalDrive& drive, const Configuration& config,
                                    Core::OperationReturn& result);
    static void readFullStripeAttributes(Schema::LogicalDrive& drive, const Configuration& config);
    static void readStatusAttributes(Schema::LogicalDrive& drive, const Status& status);
    static void readSpareStatusAttributes(Schema::LogicalDrive& drive, const Status& status);
    static void readEraseProgress(Schema::LogicalDrive& drive);
    static void readSurfaceStatusAttributes(Schema::LogicalDrive& drive, const SurfaceStatus& surface);

    /// The one step on the way up. A failed sense fails it.
    static Core::OperationReturn readTypeAndIdentity(Schema::LogicalDrive& drive);

    /// `bLogicalDriveProperty` from a sense of its own; no bit is set when that fails.
    static std::uint8_t senseProperties(Schema::LogicalDrive& drive);
};

} // namespace Operations
