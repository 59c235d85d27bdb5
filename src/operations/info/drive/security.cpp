// Whether a drive is genuine, whether its data are encrypted, and how it can be wiped.
#include "common/numbers.h"
#include "common/text.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/drive_reading.h"
#include "operations/info/erase/sanitize.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;
using namespace PhysicalDriveFlag;

namespace Operations::DriveInfo {
namespace {

constexpr std::uint8_t kNoCarrier = 0;
constexpr std::uint16_t kNoEstimate = 0xFFFF;

constexpr Core::Choice kDriveAuthentications[] = {
    {0x00, ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0},
    {0x01, ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1},
    {0x80, ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK},
};

constexpr Core::Choice kCarrierAuthentications[] = {
    {kNoCarrier, ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK},
    {1, ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK},
    {2, ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION},
};

/// Key states that this read does not report, and so cannot keep current.
constexpr const char* kUnreportedKeyStates[] = {
    ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY,
    ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY,
    ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY,
};

/// Of bEncryptionFlags. Each is true or absent.
constexpr Core::FlagBit kKeyFaults[] = {
    {1 << 2, ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY},
    {1 << 4, ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING},
    {1 << 5, ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK},
    {1 << 6, ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND},
    {1 << 7, ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TARNIX_CONNECTION_ISSUE},
};

/// Of wDriveEncryptionFlags.
constexpr Core::FlagBit kVolatileKeyFlags[] = {
    {1 << 3, ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE},
    {1 << 4, ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP},
};

/// Only a drive in a carrier with firmware of its own is authenticated.
const char* driveAuthentication(const PHYSICAL_DRIVE_STATUS& identity)
{
    if (identity.bQuillonAuthentication == kNoCarrier)
        return ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK;
    return Core::valueFor(kDriveAuthentications, identity.bDriveAuthentication,
                          ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL);
}

} // namespace

void publishAuthentication(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    drive.AddAttribute(ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, driveAuthentication(identity));
    drive.AddAttribute(ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                       Core::valueFor(kCarrierAuthentications, identity.bQuillonAuthentication,
                                      ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL));
    drive.AddAttribute(ATTR_NAME_CARRIER_APPLICATION_VERSION, Common::toString(identity.bQuillonApplicationVersion));
    drive.AddAttribute(ATTR_NAME_CARRIER_BOOTLOADER_VERSION, Common::toString(identity.bQuillonBootloaderVersion));
}

void publishEncryption(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    const bool isEncrypted = identity.dwMiscDriveFlags & kEncrypted;

    for (const char* name : kUnreportedKeyStates)
        drive.RemoveAttribute(name);
    for (const auto& [mask, name] : kKeyFaults)
        drive.SetOrRemove(name, isEncrypted && (identity.bEncryptionFlags & mask), Core::flagValue(name, true));

    drive.SetFlag(ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, isEncrypted);
    if (isEncrypted)
        drive.AddAttribute(ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME, Trim(fieldText(identity.sEncryptionKeyName)));
    drive.SetFlags(kVolatileKeyFlags, identity.wDriveEncryptionFlags);
}

void publishSanitizeSupport(const Reading& reading, const Sanitize& sanitize)
{
    const auto& [drive, controller, identity] = reading;
    const SanitizeSupport& support = sanitize.support();
    drive.SetFlag(ATTR_NAME_SANITIZE_ERASE_SUPPORTED, support.isSupported);
    if (!support.isSupported)
        return;

    drive.SetFlag(ATTR_NAME_SANITIZE_WHITELISTED_DRIVE, sanitize.isWhitelisted(viewOf(identity.sDriveModel).rawText()));
    drive.SetFlag(ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED, support.cryptoScramble);
    drive.SetFlag(ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED, support.blockErase);
    drive.SetFlag(ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED, support.overwrite);
    drive.SetFlag(ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED, support.unrestricted);

    if (support.estimatedTime != 0)
        drive.AddAttribute(ATTR_NAME_SANITIZE_ESTIMATED_TIME, support.estimatedTime);
    if (support.cryptoScrambleEstimatedTime != 0 && support.cryptoScrambleEstimatedTime != kNoEstimate)
        drive.AddAttribute(ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME, support.cryptoScrambleEstimatedTime);
}

} // namespace Operations::DriveInfo
