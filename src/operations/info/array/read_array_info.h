#pragma once

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/terms/storage.h"
#include "operations/info/array/extent_layout.h"
#include "schema/array/array.h"

#include <span>

namespace Operations {

/// Publishes what describes an array as a whole. On the way down that is its geometry, free space and status; on the
/// way up, when its logical drives have been read, its type.
class ReadArrayInfo final
    : public Core::TwoPassReadOperation<Interface::StorageMod::Array::OPERATION_READ_ARRAY_INFO, Schema::Array> {
public:
    Core::OperationReturn visit(Schema::Array& array) override;

    /// Publishes on an array that is planned outside the tree, of drives that discovery has read, the geometry and
    /// free space that its reading will find once it is made with logical drives that lie where `volumes` says, in
    /// the order of their making. Nothing is sent.
    static void describePlanned(Schema::Array& array, const Core::Devices<Schema::PhysicalDrive>& drives,
                                std::span<const VolumeExtent> volumes = {});

    /// Publishes the free space that the reading of an array will find once it holds logical drives that lie where
    /// `volumes` says: on an array that is planned, all that it will hold; on a copy outside the tree of one that a
    /// reading has described, those that will be made behind the ones it holds. Nothing is sent.
    static void describePlannedLayout(Schema::Array& array, std::span<const VolumeExtent> volumes);

private:
    /// What the drives and logical drives reveal that bears on the array's status.
    struct Findings {
        /// A drive that did not answer may be as sound as the others: the array's status is not known.
        bool drivesAnswered = true;
        bool drivesUsable = true;
        bool erasing = false;
        bool initializing = false;
    };

    /// Publishes the size, block size, alignment and interface of the data drives.
    static void readDriveGeometry(Schema::Array& array, Findings& findings);

    /// Publishes the gaps and the free space; it builds on the geometry. After a failure the array has no free space
    /// and no next offset, so that nothing can be placed by figures that may be out of date.
    static Core::OperationReturn readLogicalDriveLayout(Schema::Array& array, Findings& findings);

    /// Also turns the logical drives of a split-mirror half that has lost its partner into data drives or orphans.
    static void readArrayType(Schema::Array& array);

    static void publishArrayLabel(Schema::Array& array);
    static const char* decideStatus(const Schema::Array& array, const Findings& findings);

    /// Whether every spare could stand in for a data drive.
    static bool checkSpareDriveSizes(const Schema::Array& array);

    static bool hasFailedDrivesFromPredictiveSpareRebuild(const Schema::Array& array);
};

} // namespace Operations
