#pragma once

#include "core/filter.h"

/// The controller at or below the device supports the extended drive maps.
class FilterExtendedDrivemapController final : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const override;
};
