// The state of a controller's encryption, as far as its identify data tell it.
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/readers.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr IdentityFlag kEncryptionFlags[] = {
    {ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED, featureBit(8, 2)},
    {ATTR_NAME_ENCRYPTION_SPRAVEN_MIXING_SUPPORTED, featureBit(8, 3)},
    {ATTR_NAME_ENCRYPTION_MELVORNS_MIXING_SUPPORTED, featureBit(8, 4)},
    {ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED, featureBit(8, 5)},
    {ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED, featureBit(8, 6)},

    {ATTR_NAME_ENCRYPTION_ENABLED, kEncryptionEnabled},
    {ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, encryptionStatusBit(2)},
    {ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS, encryptionStatusBit(8)},
    {ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, encryptionStatusBit(10)},
    {ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, encryptionStatusBit(11)},
    {ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET, encryptionStatusBit(12)},
    {ATTR_NAME_ENCRYPTION_FW_LOCKED, encryptionStatusBit(14)},
    {ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET, encryptionStatusBit(16)},
    {ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, encryptionStatusBit(17)},
    {ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD, encryptionStatusBit(18)},
    {ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, encryptionStatusBit(19)},
    {ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, !encryptionStatusBit(24)},
    {ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED, encryptionStatusBit(25)},
    {ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH, encryptionStatusBit(26)},
    {ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, encryptionStatusBit(27)},
    {ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED, encryptionStatusBit(28)},
};

struct SelfTest {
    const char* name;
    IdentityBit hasFailed;
    const char* failed;
    const char* passed;
};

constexpr SelfTest kSelfTests[] = {
    {ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, encryptionStatusBit(3), ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED,
     ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED},
    {ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS, encryptionStatusBit(4), ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED,
     ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_PASSED},
    {ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS, encryptionStatusBit(5), ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED,
     ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_PASSED},
};

constexpr std::uint32_t kModeBits = 0x03; // dwExtraControllerFlags, however short the data say they are
constexpr Core::Choice kModes[] = {
    {0, ATTR_VALUE_ENCRYPTION_MODE_BYPASS},
    {1, ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS},
    {2, ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS},
};

// Why the encryption returned to its factory state, in dwEncryptionStatus.
constexpr unsigned kResetReasonShift = 20;
constexpr std::uint32_t kResetReasonBits = 0x0F;
constexpr Core::Choice kResetReasons[] = {
    {0, ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME},          {1, ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM},
    {2, ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST}, {3, ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED},
    {4, ATTR_VALUE_ENCRYPTION_REASON_RTF_ZMR_MODE},
};

} // namespace

void readEncryptionStatus(Controller& controller, const Identity& identity)
{
    publishFlags(controller, identity, kEncryptionFlags);
    for (const SelfTest& test : kSelfTests)
        controller.SetAttribute(test.name, test.hasFailed.holdsFor(identity) ? test.failed : test.passed);

    controller.RemoveAttribute(ATTR_NAME_ENCRYPTION_MODE);
    controller.AddAttribute(ATTR_NAME_ENCRYPTION_MODE,
                            Core::valueFor(kModes, identity.dwExtraControllerFlags & kModeBits));

    const std::uint32_t resetReason = (identity.dwEncryptionStatus >> kResetReasonShift) & kResetReasonBits;
    controller.SetAttribute(ATTR_NAME_ENCRYPTION_REASON_RTF,
                            Core::valueFor(kResetReasons, resetReason, ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN));
}

} // namespace Operations::ControllerInfo
