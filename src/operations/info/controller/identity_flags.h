// The bits of a controller's identify data, and the tables that publish them as boolean attributes.
#pragma once

#include "commands/payloads/controller_identity.h"
#include "core/attribute_source.h"

namespace Operations::ControllerInfo {

/// One bit of the identify data. Negated with `!`, it stands for a feature that a set bit denies.
struct IdentityBit {
    std::size_t member; ///< The offset of the flag byte or word.
    unsigned bit;
    bool negated = false;

    constexpr IdentityBit operator!() const { return {member, bit, !negated}; }

    /// A flag word that the firmware is too old to fill counts as zero.
    bool holdsFor(const IDENTIFY_CONTROLLER& identity) const;
};

constexpr IdentityBit featureBit(std::size_t byte, unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, pbFeaturesSupported) + byte, bit};
}

constexpr IdentityBit controllerFlag(unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, bControllerFlags), bit};
}

constexpr IdentityBit taskFlag(unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, wTaskFlags), bit};
}

constexpr IdentityBit romStatusBit(unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, bActiveROMStatus), bit};
}

constexpr IdentityBit yetMoreFlag(unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, dwYetMoreControllerFlags), bit};
}

constexpr IdentityBit evenMoreFlag(unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags), bit};
}

constexpr IdentityBit extraFlag(unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, dwExtraControllerFlags), bit};
}

constexpr IdentityBit encryptionStatusBit(unsigned bit)
{
    return {offsetof(IDENTIFY_CONTROLLER, dwEncryptionStatus), bit};
}

// The bits that several readers test.
inline constexpr IdentityBit kSplitCache = evenMoreFlag(13);
inline constexpr IdentityBit kMerradoCacheSupported = featureBit(3, 1);
inline constexpr IdentityBit kMerradoCacheInstalled = featureBit(3, 2);
inline constexpr IdentityBit kAlternateSurfaceDelay = yetMoreFlag(11);
inline constexpr IdentityBit kEncryptionEnabled = encryptionStatusBit(0);

struct IdentityFlag {
    const char* name;
    IdentityBit source;
};

/// Publishes every flag of the table. All are false unless `allowed`.
void publishFlags(Core::AttributeSource& controller, const IDENTIFY_CONTROLLER& identity,
                  std::span<const IdentityFlag> flags, bool allowed = true);

} // namespace Operations::ControllerInfo
