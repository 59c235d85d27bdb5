#include "os/iterators.h"

#include "os/cache/discovery_cache.h"
#include "os/discovery/logical_devices.h"
#include "os/discovery/physical_devices.h"

using namespace Core::SysMod;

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

const PhysicalDeviceIterator::NumberIndex& PhysicalDeviceIterator::numbersOf(std::uint16_t type) const
{
    const auto [index, isNew] = m_numbers.try_emplace(type);
    if (isNew) {
        const DescriptorList& devices = ofType(type);
        for (std::size_t position = 0; position < devices.size(); ++position)
            index->second[getDescriptorNumber(devices[position])] = position;
    }
    return index->second;
}

DeviceDescriptor PhysicalDeviceIterator::getDescriptorByNumber(std::uint16_t number) const
{
    // The last in the order of allDevices, without making that list.
    for (auto types = m_types.rbegin(); types != m_types.rend(); ++types) {
        const NumberIndex& numbers = numbersOf(types->first);
        if (const auto found = numbers.find(number); found != numbers.end())
            return types->second[found->second];
    }
    return DeviceDescriptor();
}

DeviceDescriptor PhysicalDeviceIterator::getDescriptorByNumber(std::uint16_t number, std::uint16_t type) const
{
    const NumberIndex& numbers = numbersOf(type);
    const auto found = numbers.find(number);
    return found == numbers.end() ? DeviceDescriptor() : ofType(type)[found->second];
}

DeviceDescriptor PhysicalDeviceIterator::discoverDevice(std::uint16_t number, std::uint16_t type)
{
    DescriptorList& devices = m_types[type];
    if (!DiscoverDevicesBehindController(m_adapter, number, devices))
        return getDescriptorByNumber(number);
    m_numbers.erase(type);
    return devices.back();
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
