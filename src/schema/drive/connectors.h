#pragma once

#include "interface/vocabulary.h"

namespace Schema {

/// For each phy of a drive, the attribute with the connection number of the port that it reaches.
inline constexpr const char* kConnectorAttributes[] = {
    Interface::Vocabulary::ATTR_NAME_DRIVE_CONNECTOR_PHY0,
    Interface::Vocabulary::ATTR_NAME_DRIVE_CONNECTOR_PHY1,
    Interface::Vocabulary::ATTR_NAME_DRIVE_CONNECTOR_PHY2,
    Interface::Vocabulary::ATTR_NAME_DRIVE_CONNECTOR_PHY3,
};

inline constexpr std::uint8_t kNoConnector = 0xFF;

} // namespace Schema
