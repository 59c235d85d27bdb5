#pragma once

#include "core/fwd.h"

#include <string>

/// A port of a controller whose ports each have a mode of their own.
struct Port {
    explicit Port(const Core::DevicePtr& device);

    std::string m_name;
    std::string m_mode; ///< "RAID", "HBA", "Mixed" or "Unknown".
};
