#pragma once

// Whether logical drives can be moved, reshaped or rewritten now.

#include "core/device_finder.h"
#include "core/filter.h"

/// Whether the reading of the array's logical drives told whether it is transforming.
bool isTransformingKnown(const Core::Device& array);

/// Whether the latest reading told the array's state: its status, its free space and whether it transforms. A data
/// drive that did not answer leaves them untold, and so does a logical drive whose status or configuration could not be
/// sensed for it. Either leaves the other arrays of the controller as they were read.
bool isArrayStateRead(const Core::Device& array);

/// The first array at or below `scope` (or the array of a logical drive) whose state the latest reading could not tell;
/// null where there is none.
Core::DevicePtr findArrayOfUnknownState(Core::DeviceRef scope);

/// Whether the controller has memory to transform logical drives in, which every transformation and every encoding of
/// a logical drive needs.
bool hasTransformationMemory(const Core::Device& controller);

/// Refuses an array that is transforming, and one whose logical drives could not all be read to tell, each with its own
/// reason: a failed read is not a transformation.
Core::FilterReturn checkNotTransforming(const Core::Device& array);

/// For an array or a logical drive: the array is known to be neither transforming nor busy with its keys, and the
/// controller has memory to transform in.
class FilterTransformationCapable final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};

/// No logical drive at or below the device has failed, is locked out by encryption, or has its keys on the move.
class FilterArrayLDStatus final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};

/// For an array or a logical drive: the logical drives of the array stand on one set of drives. A change that keeps the
/// array's drives plans every logical drive on them all, which would move one that stands on others.
class FilterArrayOnOneDriveSet final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};

/// The full stripe of every logical drive at or below the device fits the controller's transformation memory.
class FilterArrayLDTransformStatus final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};

/// As FilterArrayLDTransformStatus, with a comment that speaks of the array.
class FilterArrayTransformationCapable final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};
