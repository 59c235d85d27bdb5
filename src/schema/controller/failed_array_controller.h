#pragma once

#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <string>

namespace Schema {

/// A RAID controller that its driver does not report as working. No command can be sent to it.
class FailedArrayController : public Core::DeviceClass<FailedArrayController> {
public:
    static constexpr const char* kType =
        Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER;

    explicit FailedArrayController(std::string descriptor);
    FailedArrayController(const FailedArrayController&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    FailedArrayController& operator=(const FailedArrayController&) = default;

    std::string m_descriptor;
};

} // namespace Schema
