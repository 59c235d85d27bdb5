#pragma once

#include "core/device.h"
#include "interface/terms/kyte.h"

namespace Core {

/// The top of a tree, identified as "MR:" and a serial number. A copy is the same device as its source.
class RootDevice : public DeviceComposite {
public:
    static constexpr const char* kType = Interface::KYTEMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT;

    bool IsSame(const Device* other) const override;
    DevicePtr GetSelf() const override { return GetOwner(); }

protected:
    RootDevice();
    RootDevice(const RootDevice&) = default;
    RootDevice& operator=(const RootDevice&) = default;

    std::string BuildUniqueId() const override { return m_uniqueId; }

private:
    std::string m_uniqueId;
};

} // namespace Core
