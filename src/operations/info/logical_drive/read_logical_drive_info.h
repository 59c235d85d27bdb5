#pragma once

#include "core/operation.h"
#include "interface/terms/storage.h"
#include "schema/array/logical_drive.h"

#include <cstdint>
#include <string_view>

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

/// The layout of a logical drive as far as its full stripe turns on it: its level, the data drives of its array, its
/// parity groups (counted only at a level that has them) and its strip, in blocks.
struct StripeShape {
    std::string_view raid;
    std::uint64_t driveCount = 0;
    std::uint64_t parityGroups = 0;
    std::uint64_t stripeSize = 0;
};

/// Whether a logical drive of that shape has a full stripe larger than the controller can transform, as the reading of
/// one that it holds marks it (ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM): such a logical drive can be neither
/// transformed nor encoded. False where the controller states no limit.
bool isStripeTooLargeToTransform(const Core::Device& controller, const StripeShape& shape);

} // namespace Operations
