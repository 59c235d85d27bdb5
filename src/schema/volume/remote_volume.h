#pragma once

#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <string>

namespace Schema {

/// A volume of an external storage system.
///
/// It is known by the attributes for its unique identifier and number: publish them before adding it to a tree.
class RemoteVolume : public Core::DeviceClass<RemoteVolume> {
public:
    static constexpr const char* kType = Interface::StorageMod::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME;

    RemoteVolume() = default;
    RemoteVolume(const RemoteVolume&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    RemoteVolume& operator=(const RemoteVolume&) = default;
};

} // namespace Schema
