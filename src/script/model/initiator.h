#pragma once

#include "core/fwd.h"

#include <string>

/// A host adapter port that reaches a controller's storage over SAS. No device tells more than the unique identifier,
/// and an initiator is captured only once it has a connection name.
struct Initiator {
    explicit Initiator(const Core::DevicePtr& device);

    std::string m_connectionName;
    std::string m_hostMode;
    std::string m_wwId;
    std::string m_location;
    std::string m_status;
    std::string m_uniqueId;
};
