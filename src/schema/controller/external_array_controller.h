#pragma once

#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/addressed_device.h"
#include "schema/visitors.h"

#include <string>

namespace Schema {

/// The controller of an external storage system, behind a port of a RAID controller.
class ExternalArrayController : public Core::DeviceClass<ExternalArrayController>, public AddressedDevice {
public:
    static constexpr const char* kType =
        Interface::StorageMod::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER;

    explicit ExternalArrayController(const std::string& descriptor);
    ExternalArrayController(const ExternalArrayController&) = default;

    bool IsSame(const Core::Device* other) const override;

protected:
    std::string BuildUniqueId() const override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    ExternalArrayController& operator=(const ExternalArrayController&) = default;
};

} // namespace Schema
