#include "os/iterators.h"

#include "os/cache/discovery_cache.h"
#include "os/discovery/logical_devices.h"
#include "os/discovery/physical_devices.h"

#include <algorithm>

using namespace Core::SysMod;

namespace {

const DeviceDescriptor* findLastWithNumber(const DescriptorList& devices, std::uint16_t number)
{
    const auto found = std::find_if(devices.rbegin(), devices.rend(), [&](const DeviceDescriptor& device) {
        return getDescriptorNumber(device) == number;
    });
    return found == devices.rend() ? nullptr : &*found;
}

DeviceDescriptor lastWithNumber(const DescriptorList& devices, std::uint16_t number)
{
    const DeviceDescriptor* found = findLastWithNumber(devices, number);
    return found ? *found : DeviceDescriptor();
}

} // namespace

StorageAdapterIterator::StorageAdapterIterator()
    : StorageAdapters(cachedDiscoverStorageAdapters(Interface::SysMod::Discovery::IteratorDiscoveryPredicate()))
{}

PhysicalDeviceIterator::PhysicalDeviceIterator(DeviceDescriptor adapter)
    : m_adapter(std::move(adapter)), m_types(cachedDiscoverPhysicalDevices(m_adapter))
{}

const DescriptorList& PhysicalDeviceIterator::ofType(std::uint16_t type) const
{
    static const DescriptorList none;
    const auto found = m_types.find(type);
    return found == m_types.end() ? none : found->second;
}

DescriptorList PhysicalDeviceIterator::allDevices() const
{
    DescriptorList all;
    for (const auto& [type, devices] : m_types)
        all.insert(all.end(), devices.begin(), devices.end());
    return all;
}

DeviceDescriptor PhysicalDeviceIterator::getDescriptorByNumber(std::uint16_t number) const
{
    // The last in the order of allDevices, without making that list.
    for (auto types = m_types.rbegin(); types != m_types.rend(); ++types) {
        if (const DeviceDescriptor* found = findLastWithNumber(types->second, number))
            return *found;
    }
    return DeviceDescriptor();
}

DeviceDescriptor PhysicalDeviceIterator::getDescriptorByNumber(std::uint16_t number, std::uint16_t type) const
{
    return lastWithNumber(ofType(type), number);
}

DeviceDescriptor PhysicalDeviceIterator::discoverDevice(std::uint16_t number, std::uint16_t type)
{
    DescriptorList& devices = m_types[type];
    return DiscoverDevicesBehindController(m_adapter, number, devices) ? devices.back() : getDescriptorByNumber(number);
}

LogicalDeviceIterator::LogicalDeviceIterator(DeviceDescriptor controller)
    : LogicalDevices(cachedDiscoverLogicalDevices(controller)), m_controller(std::move(controller))
{}

const DeviceDescriptor& LogicalDeviceIterator::find(std::uint16_t number)
{
    if (!local.contains(number))
        DiscoverBMICLogicalDrive(m_controller, number, local);
    return local.at(number);
}

BlockDeviceList::BlockDeviceList(const DeviceDescriptor& adapter) : DescriptorList(cachedGetBlockDevices(adapter)) {}

PartitionList::PartitionList(const DeviceDescriptor& blockDevice) : vector(getMountedPartitions(blockDevice)) {}
