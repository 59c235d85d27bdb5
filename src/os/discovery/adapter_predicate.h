#pragma once

#include "os/device_descriptor.h"

#include <functional>
#include <map>
#include <string>

namespace Interface::SysMod::Discovery {

enum EnStorageAdapterType { CISS_CONTROLLER = 0, AACRAID_CONTROLLER = 1, CSMI_HBA = 3, NVME_DEVICE = 4, DUMB_HBA = 5 };

/// By the name of the kernel driver.
using DriverList = std::map<std::string, EnStorageAdapterType, std::less<>>;

/// The drivers whose adapters we can talk to.
const DriverList& StorageAdapterDriverWhiteList();

/// The drivers whose adapters are not even listed as plain host bus adapters. Empty at the start.
DriverList& StorageAdapterDriverBlackList();

/// Decides whether discovery takes an adapter, and as what. This one takes every adapter as a plain one.
class StorageAdapterDiscoveryPredicate {
public:
    virtual ~StorageAdapterDiscoveryPredicate() = default;

    /// `adapter` holds the ids, the sysfs path and the driver.
    virtual bool Accepts(const Core::SysMod::DescriptorFields& adapter, EnStorageAdapterType& type) const;
};

/// Gives an adapter the type of its driver; an array controller must also be in the catalogue and allowed. Every other
/// adapter is a plain one, unless its driver is black-listed.
class IteratorDiscoveryPredicate : public StorageAdapterDiscoveryPredicate {
public:
    bool Accepts(const Core::SysMod::DescriptorFields& adapter, EnStorageAdapterType& type) const override;
};

} // namespace Interface::SysMod::Discovery
