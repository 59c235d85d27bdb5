#pragma once

// Whether there is room for a new array or a new logical drive.

#include "operations/registry/filters/controller_filter.h"

/// The array is healthy and has addressable free space of the minimum size, and its controller takes one more logical
/// drive. An array that was just made in the tree must be refreshed first.
class FilterCreateLogicalDrive final : public Core::Filter {
public:
    struct Options {
        bool skipLogicalDriveCountCheck = false; ///< The space is for a logical drive that exists.
        bool cachingLogicalDrive = false;        ///< The space is for a cache volume, on a cache array.
    };

    FilterCreateLogicalDrive() = default;
    explicit FilterCreateLogicalDrive(Options options) : m_options(options) {}
    Core::FilterReturn Apply(Core::Device& device) const override;

private:
    Options m_options;
};

/// The controller takes one more array, and has a drive to make it of. Encryption's limits are seen only when the
/// device is the controller itself.
class FilterCreateArray final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};

namespace Schema {
class Array;
class ArrayController;
} // namespace Schema

/// What FilterCreateArray asks first, of what a change of the configuration leaves as it is: the controller's mode,
/// whether its encryption lets it make volumes, and its status.
Core::FilterReturn judgeNewArrayState(Core::Device& device);

/// Why a controller that holds so many arrays and logical drives takes no new array, or no new logical drive, by its
/// limits and, for an array, where it has no drive that is usable for one; empty where it does. The filters below
/// judge by these from the tree.
std::string_view newArrayRefusal(const Schema::ArrayController& controller, std::size_t arrays,
                                 std::size_t logicalDrives, bool hasUsableDrive);
std::string_view logicalDriveCountRefusal(const Schema::ArrayController& controller, std::size_t logicalDrives);

/// What FilterCreateLogicalDrive asks of the free space of an array of that controller, for a logical drive or, on a
/// cache array, a cache volume.
Core::FilterReturn judgeFreeSpace(const Schema::Array& array, const Core::Device& controller, bool isCache);

/// The drive is healthy, or predicts its failure on a controller that would not at once rebuild it onto a spare: once
/// unassigned, it can join a new array.
bool isHealthyForNewArray(const Core::Device& drive, const Core::Device& controller);

/// The drive is unassigned and healthy, or predicts its failure on a controller that would not at once rebuild it onto
/// a spare: one of the drives that FilterCreateArray counts.
bool isUsableForNewArray(const Core::Device& drive, const Core::Device& controller);

/// FilterCreateArray on the controller.
class FilterConfigureUnassignedPhysicalDrive final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// Some array at or below the device takes a new logical drive. If none does, the reason is that of the last.
class FilterConfigureUnusedSpace final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};
