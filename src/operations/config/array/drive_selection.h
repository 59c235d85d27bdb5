#pragma once

// The physical drives that an operation is given as ATTR_NAME_UNIQUE_ID arguments. Nothing checks those before the
// operation runs, so it has to: they may name drives that hold somebody else's data.

#include "core/operation_return.h"
#include "operations/config/array/drive_rules.h"

#include <optional>

namespace Operations {

/// What is asked of a drive that joins an array, beyond being unassigned and fit.
struct JoiningRules {
    std::optional<std::string> interface {};
    std::uint64_t minimumBlocks = 0;

    /// For an array that exists.
    static JoiningRules of(const Schema::Array& array, RequiredSize size);
};

/// Distinct drives of one controller, in the order in which they were named.
class DriveSelection {
public:
    /// `device` is the controller or lies below it.
    explicit DriveSelection(const Core::Device& device, const PhysicalDrives& drives = {});

    /// Takes the drives that the operation names. Fails without any, and for a name that is no drive of the controller.
    Core::OperationReturn read(const Core::DeviceOperation& operation);

    /// Fails with the reason of the first drive that cannot join.
    Core::OperationReturn checkCanJoin(const JoiningRules& rules) const;

    const PhysicalDrives& drives() const { return m_drives; }
    const PhysicalDriveMap& map() const { return m_map; }
    std::size_t count() const { return m_drives.size(); }
    DriveSelection without(const DriveMap& others) const;

    /// That of the first drive.
    std::string interface() const;

    /// In bytes: the smallest alignment that suits both the array and the native blocks of these drives.
    std::uint32_t alignmentWith(const Schema::Array& array) const;

private:
    void add(const std::shared_ptr<Schema::PhysicalDrive>& drive);

    std::shared_ptr<Schema::ArrayController> m_controller;
    PhysicalDrives m_drives;
    PhysicalDriveMap m_map;
};

/// Describes that argument, with these drives on offer. Returns the class, for its count limits.
Core::Capability& addDriveClass(Core::Capability& parent, const PhysicalDrives& drives);

/// The most data drives that an array of the controller at or above `device` can have.
std::uint16_t maxDrivesPerArray(const Core::Device& device);

} // namespace Operations
