#pragma once

#include "os/device_descriptor.h"
#include "os/requests.h"

// Repeated reads can be answered from memory. The cache is off until it is switched on, and then serves only the
// controllers that discovery has entered and whose flag is on. A controller and the devices behind it share a record.

/// Sends as the senders do, unless the answer is remembered. Only successful reads are; any other direction makes the
/// controller forget them all. With `bypass` nothing is looked up or stored, with `noUpdate` nothing is stored.
[[nodiscard]] bool cachedSendBMIC(const Core::SysMod::DeviceDescriptor& controller,
                                  Interface::SysMod::Command::BMICRequest& request, bool bypass, bool noUpdate);
[[nodiscard]] bool cachedSendSCSI(const Core::SysMod::DeviceDescriptor& device,
                                  Interface::SysMod::Command::SCSIRequest& request, bool bypass, bool noUpdate);

bool isCommandCacheEnabled();

/// A change drops the records of all devices. Switching off also clears the default flag.
void setCommandCacheEnabled(bool enabled);

/// The flag that a device gets when it is entered.
bool getDefaultCacheFlag();
void setDefaultCacheFlag(bool flag);

/// Does nothing for a device that is entered already.
void addDeviceToCache(const Core::SysMod::DeviceDescriptor& device);
bool isDeviceCached(const Core::SysMod::DeviceDescriptor& device);

// For a device that is not entered, these answer false or do nothing.

bool isDeviceCacheEnabled(const Core::SysMod::DeviceDescriptor& device);
bool hasCachedCommands(const Core::SysMod::DeviceDescriptor& device);

/// Switching off forgets the device's answers.
void setDeviceCacheFlag(const Core::SysMod::DeviceDescriptor& device, bool flag);

/// Forgets the device's answers, if its flag is on. What discovery found behind it stays.
void invalidateDeviceCache(const Core::SysMod::DeviceDescriptor& device);
void clearDeviceReadCaches(const Core::SysMod::DeviceDescriptor& device);

/// Makes the next discovery of the storage adapters a real one.
void resetAdapterCache();
