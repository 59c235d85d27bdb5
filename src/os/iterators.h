#pragma once

#include "os/discovery/device_lists.h"
#include "os/discovery/volumes/partitions.h"

// How the discovery operations see the machine. Each object is a snapshot, taken through the discovery cache when it
// is constructed. What cannot be discovered is missing from it; no error is reported.

/// The adapters of the machine. An array controller that is not in the catalogue, or not allowed, is among the others.
struct StorageAdapterIterator : Core::SysMod::StorageAdapters {
    StorageAdapterIterator();
};

/// The physical devices behind an adapter. Types are those of Core::SysMod::DeviceType.
class PhysicalDeviceIterator {
public:
    explicit PhysicalDeviceIterator(Core::SysMod::DeviceDescriptor adapter);

    const Core::SysMod::DescriptorList& ofType(std::uint16_t type) const;
    std::size_t count(std::uint16_t type) const { return ofType(type).size(); }

    /// By ascending type.
    Core::SysMod::DescriptorList allDevices() const;

    /// The last device with this number, of whatever type; empty when there is none. External controllers have numbers
    /// of their own, which may be those of drives: name the type when you know it.
    Core::SysMod::DeviceDescriptor getDescriptorByNumber(std::uint16_t number) const;
    Core::SysMod::DeviceDescriptor getDescriptorByNumber(std::uint16_t number, std::uint16_t type) const;

    /// Adds a device that an array controller knows but does not list, such as a missing drive, and returns it. It
    /// takes no SCSI or ATA commands. Behind any other adapter nothing is added.
    Core::SysMod::DeviceDescriptor discoverDevice(std::uint16_t number, std::uint16_t type);

private:
    /// Where in the list of a type each number is last found. Made when first asked, dropped when a list changes.
    using NumberIndex = std::map<std::uint16_t, std::size_t>;
    const NumberIndex& numbersOf(std::uint16_t type) const;

    Core::SysMod::DeviceDescriptor m_adapter;
    Core::SysMod::DevicesByType m_types;
    mutable std::map<std::uint16_t, NumberIndex> m_numbers;
};

/// The logical devices of an array controller.
class LogicalDeviceIterator : public Core::SysMod::LogicalDevices {
public:
    explicit LogicalDeviceIterator(Core::SysMod::DeviceDescriptor controller);

    /// A logical drive that the controller did not list is entered by its number, and then takes no block I/O.
    const Core::SysMod::DeviceDescriptor& find(std::uint16_t number);

private:
    Core::SysMod::DeviceDescriptor m_controller;
};

struct BlockDeviceList : Core::SysMod::DescriptorList {
    explicit BlockDeviceList(const Core::SysMod::DeviceDescriptor& adapter);
};

/// The mounted parts of a device of a BlockDeviceList.
struct PartitionList : std::vector<Core::SysMod::PartitionInfo> {
    explicit PartitionList(const Core::SysMod::DeviceDescriptor& blockDevice);
};
