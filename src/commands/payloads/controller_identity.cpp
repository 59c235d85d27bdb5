#include "commands/payloads/controller_identity.h"

namespace {

constexpr uint32_t kFixedLengthIsValid = 1u << 20;
constexpr uint8_t kCountIsInWideMember = 0xFF;

bool reaches(const IDENTIFY_CONTROLLER& identity, size_t offset)
{
    return (identity.dwYetMoreControllerFlags & kFixedLengthIsValid) && identity.dwFixedStructureLength > offset;
}

} // namespace

std::optional<uint32_t> evenMoreControllerFlags(const IDENTIFY_CONTROLLER& identity)
{
    if (!reaches(identity, offsetof(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags)))
        return std::nullopt;
    return identity.dwEvenMoreControllerFlags;
}

std::optional<uint32_t> extraControllerFlags(const IDENTIFY_CONTROLLER& identity)
{
    if (!reaches(identity, offsetof(IDENTIFY_CONTROLLER, dwExtraControllerFlags)))
        return std::nullopt;
    return identity.dwExtraControllerFlags;
}

std::optional<uint8_t> currentControllerMode(const IDENTIFY_CONTROLLER& identity)
{
    if (!reaches(identity, offsetof(IDENTIFY_CONTROLLER, bCurrentControllerMode)))
        return std::nullopt;
    return identity.bCurrentControllerMode;
}

uint16_t maxLogicalDrives(const IDENTIFY_CONTROLLER& identity)
{
    const uint16_t stated = identity.wMaximumLogicalDevicesSupported;
    return stated ? stated : kFixedLogicalDrives;
}

uint16_t maxPhysicalDrives(const IDENTIFY_CONTROLLER& identity)
{
    const uint16_t stated = identity.wMaximumPhysicalDevicesSupported;
    return stated ? stated : kFixedPhysicalDrives;
}

uint16_t configuredLogicalDrives(const IDENTIFY_CONTROLLER& identity)
{
    if (identity.bConfiguredLogicalDrives == kCountIsInWideMember)
        return identity.wExtendedLogicalUnitCount;
    return identity.bConfiguredLogicalDrives;
}
