#pragma once

#include "os/device_descriptor.h"
#include "os/discovery/devices/lun_list.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

/// What discovery finds. It never reports an error: a device that fails a test is left out, or described less
/// specifically. Nothing is sorted; lists keep the order in which the system or the controller gave them.
namespace Core::SysMod {

using DescriptorList = std::vector<DeviceDescriptor>;

struct StorageAdapters {
    DescriptorList arrayControllers;
    DescriptorList csmiHbas;
    DescriptorList nvmeDevices;
    DescriptorList otherHbas; ///< May hold an adapter twice: as a PCI device and as a SCSI host.
};

/// By DeviceType.
using DevicesByType = std::map<std::uint16_t, DescriptorList>;

/// The local logical drives of an array controller, by number. A drive of the LUN list is described when it is first
/// asked for: a discovery of one logical drive reads the whole list, but needs only its own entry.
class LogicalDriveDescriptors {
public:
    LogicalDriveDescriptors() = default;

    /// For the drives of the LUN list of this controller.
    explicit LogicalDriveDescriptors(std::shared_ptr<const DescriptorFields> controller);

    /// An entry of the controller's LUN list; it replaces one of the same number.
    void addListed(std::uint16_t number, const LunEntry& entry);

    /// False, with nothing changed, when the number is there already.
    bool add(std::uint16_t number, DeviceDescriptor descriptor);

    bool contains(std::uint16_t number) const { return m_drives.contains(number); }
    std::size_t size() const { return m_drives.size(); }

    /// Throws std::out_of_range for a number that is not there.
    const DeviceDescriptor& at(std::uint16_t number);

private:
    struct Drive {
        std::optional<LunEntry> listed; ///< Until the drive is described.
        DeviceDescriptor descriptor;
    };

    std::shared_ptr<const DescriptorFields> m_controller;
    std::map<std::uint16_t, Drive> m_drives;
};

struct LogicalDevices {
    DescriptorList external; ///< The volumes of external controllers.
    LogicalDriveDescriptors local;
};

} // namespace Core::SysMod
