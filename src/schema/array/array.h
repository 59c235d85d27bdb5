#pragma once

#include "commands/drive_maps/drive_map.h"
#include "commands/transport/bmic_device.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Schema {

/// When a spare takes over. The numbers are the controller's.
enum class SpareRebuildMode : std::uint32_t { Dedicated = 0, Roaming = 1 };

/// A set of physical drives that carries logical drives.
///
/// The controller knows an array only through its logical drives. One that has none exists in the tree alone, and
/// discovery carries it over until it is marked as changed.
class Array : public Core::DeviceClass<Array>, public BMICForwardDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY;

    /// A logical drive as the host sees it.
    struct LogicalDevice {
        std::string descriptor;
        std::uint16_t driveNumber = 0;
    };

    /// All that discovery learns about an array. The maps keep the size that they are given, which must be the same
    /// for all arrays of a controller: maps of different sizes are never equal.
    struct Description {
        std::uint16_t number = 0;
        LogicalDriveMap logicalDrives;
        PhysicalDriveMap dataDrives;
        PhysicalDriveMap transientDataDrives; ///< Data drives only while a transformation runs.
        PhysicalDriveMap spareDrives;
        PhysicalDriveMap activeSpareDrives;
        PhysicalDriveMap failedDrives;
        /// What the configuration of each logical drive names as its data drives, by logical drive number. The data
        /// drives of the array are their union.
        std::map<std::uint16_t, PhysicalDriveMap> logicalDriveDataDrives;
        /// What the configuration of each logical drive names as its spares, by logical drive number. The spares of the
        /// array are their union.
        std::map<std::uint16_t, PhysicalDriveMap> logicalDriveSpareDrives;
        /// The logical drives whose configuration this reading could not sense, kept as an earlier reading showed
        /// them: their numbers and drives stay taken, and the state of the array stays untold.
        LogicalDriveMap keptLogicalDrives;
        std::vector<LogicalDevice> logicalDevices;
        SpareRebuildMode spareRebuildMode = SpareRebuildMode::Dedicated;
        bool acceleratedIOPath = false;

        Description() = default;

        /// An array without drives, its maps sized for the controller.
        explicit Description(DriveLimits controller);
    };

    explicit Array(Description description);
    Array(const Array&) = default;

    /// The same data drives; or the same logical drives on a set of drives that has grown or shrunk.
    bool IsSame(const Core::Device* other) const override;

    const Description& GetDescription() const { return m_description; }
    std::uint16_t GetArrayNumber() const { return m_description.number; }
    const LogicalDriveMap& GetLogicalDriveMap() const { return m_description.logicalDrives; }
    const PhysicalDriveMap& GetDataDriveMap() const { return m_description.dataDrives; }
    const PhysicalDriveMap& GetTransientDataDriveMap() const { return m_description.transientDataDrives; }
    const PhysicalDriveMap& GetSpareDriveMap() const { return m_description.spareDrives; }
    const PhysicalDriveMap& GetActiveSpareDriveMap() const { return m_description.activeSpareDrives; }
    const PhysicalDriveMap& GetFailedDriveMap() const { return m_description.failedDrives; }
    SpareRebuildMode GetSpareRebuildMode() const { return m_description.spareRebuildMode; }

    /// Whether each of its logical drives stands on all of its data drives. A change of an array's drives writes the
    /// configuration of one logical drive after the other, and one that stops between them leaves the logical drives on
    /// different drives: then no one set of drives builds the array again. A logical drive that discovery has not read
    /// counts as standing on the array's drives.
    bool HasOneDriveSet() const;

    /// Whether a split stopped between its logical drives left it on two drive sets: it holds both halves of a split
    /// mirror. Drives that have none in common do not tell it, as changes of the drives cut short one after the
    /// other leave that too.
    bool IsSplitPartOfTheWay() const;

    /// The spares that the configuration of the logical drive names; the array's where discovery has not read it.
    const PhysicalDriveMap& GetLogicalDriveSpareDriveMap(std::uint16_t driveNumber) const;

    /// The data drives that the configuration of the logical drive names; the array's where discovery has not read it.
    const PhysicalDriveMap& GetLogicalDriveDataDriveMap(std::uint16_t driveNumber) const;
    bool IsAcceleratedIOPath() const { return m_description.acceleratedIOPath; }

    // What write operations note until the next discovery. No attribute changes, and nothing is sent.
    void SetLogicalDriveMapBit(std::uint16_t driveNumber);
    void ClearLogicalDriveMapBit(std::uint16_t driveNumber);
    void SetSpareDriveMap(const DriveMap& spares);
    void SetSpareRebuildMode(SpareRebuildMode mode) { m_description.spareRebuildMode = mode; }
    void SetAcceleratedIOPath(bool accelerated) { m_description.acceleratedIOPath = accelerated; }

    /// A changed array without logical drives disappears at the next discovery. A rediscovered one is unchanged again.
    void SetChanged(bool changed) { m_changed = changed; }
    bool IsChanged() const { return m_changed; }

    /// For a new array: one more than the highest number, so gaps are not filled; 0 without arrays.
    static std::uint16_t NextNumberOn(const Core::Device& controller);

    static std::string ToDriveTypeMixingValue(std::uint8_t code);

protected:
    std::string BuildUniqueId() const override;
    void MergeFrom(const Core::Device& rediscovered) override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    Array& operator=(const Array&) = default;

    Description m_description;
    bool m_changed = false;
};

/// The array that holds the SSD caches of the controller that `device` belongs to; null when it has none.
std::shared_ptr<Array> findCacheArray(const Core::Device& device);

} // namespace Schema
