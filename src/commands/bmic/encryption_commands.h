#pragma once

// The encryption commands share one opcode. The parameter names the action of a set command, and the page that a sense
// command reads; it is fixed by the class.

#include "commands/bmic/controller_commands.h"
#include "commands/encryption_traits.h"

template <typename Trait, std::uint32_t SubCommand>
class SetEncryptionClass : public SetControllerCommand<Trait> {
public:
    SetEncryptionClass() { ControllerCommand<Trait>::setParameter(SubCommand); }
    explicit SetEncryptionClass(const typename Trait::Payload& filled) : SetEncryptionClass()
    {
        this->payload() = filled;
    }

    void setParameter(std::uint32_t) = delete;
};

template <typename Trait, std::uint32_t Page>
class SenseEncryptionClass : public SenseControllerCommand<Trait> {
public:
    SenseEncryptionClass() : SenseControllerCommand<Trait>(Page) {}

    void setParameter(std::uint32_t) = delete;
};

// clang-format off
using SetControllerEncryptionIKEK = SetEncryptionClass<SetEncryptionIKEKTrait, 0x0A>;
using SetControllerEncryptionServerName = SetEncryptionClass<SetEncryptionServerNameTrait, 0x0B>;
using SetControllerEncryptionPassword = SetEncryptionClass<SetEncryptionPasswordTrait, 0x0C>;
using SetControllerEncryptionMode = SetEncryptionClass<SetEncryptionModeTrait, 0x0D>;
using SetControllerEncryptionLocalKEKCache = SetEncryptionClass<SetEncryptionLocalKEKCacheTrait, 0x0E>;
using SetControllerEncryptionRekey = SetEncryptionClass<SetEncryptionRekeyTrait, 0x10>;
using SetControllerEncryptionLockFirmware = SetEncryptionClass<SetEncryptionLockFirmwareTrait, 0x11>;
using SetControllerEncryptionReturnToFactory = SetEncryptionClass<SetEncryptionReturnToFactoryTrait, 0x12>;
using SetControllerEncryptionLocalKEK = SetEncryptionClass<SetEncryptionLocalKEKTrait, 0x13>;
using SetControllerEncryptionVerifyPassword = SetEncryptionClass<VerifyEncryptionPasswordTrait, 0x14>;
using SetControllerEncryptionRecoveryParams = SetEncryptionClass<SetEncryptionRecoveryParamsTrait, 0x15>;
using SetControllerEncryptionRecoveryCheck = SetEncryptionClass<SetEncryptionRecoveryTrait, 0x16>;
using SetControllerEncryptionForeignLocalKeyImport = SetEncryptionClass<SetEncryptionForeignLocalKeyTrait, 0x17>;
using SetControllerEncryptionRescanKeys = SetEncryptionClass<SetEncryptionRescanKeysTrait, 0x18>;
using SetControllerEncryptionSetBootPassword = SetEncryptionClass<SetEncryptionBootPasswordTrait, 0x19>;
using SetControllerEncryptionUnlockVolumes = SetEncryptionClass<SetEncryptionUnlockVolumesTrait, 0x1A>;
using SetControllerEncryptionBootPasswordRemove = SetEncryptionClass<SetEncryptionBootPasswordTrait, 0x1B>;
using SetControllerEncryptionBootPasswordSuspend = SetEncryptionClass<SetEncryptionBootPasswordTrait, 0x1C>;
using SetControllerEncryptionBootPasswordResume = SetEncryptionClass<SetEncryptionBootPasswordTrait, 0x1D>;
using SetControllerEncryptionRoleServices = SetEncryptionClass<SetEncryptionRoleServicesTrait, 0x20>;
using SetControllerEncryptionRoleServicesReset = SetEncryptionClass<SetEncryptionRoleServicesResetTrait, 0x21>;
using SetControllerEncryptionDriveFeatures = SetEncryptionClass<SetEncryptionDriveSpecificFeaturesTrait, 0x22>;
// clang-format on

/// The page with the recovery question comes in another layout than the one in which the question is set.
struct SenseEncryptionRecoveryQuestionTrait : SetEncryptionRecoveryParamsTrait {
    using Payload = ENCRYPTION_PASSWORD_RECOVERY;
};

using SenseEncryptionLocalKEKCacheAttributes = SenseEncryptionClass<SenseEncryptionLocalKEKCacheAttributesTrait, 1>;
using SenseEncryptionRoleAttributes = SenseEncryptionClass<SenseEncryptionRoleAttributesTrait, 2>;
using SenseEncryptionRecoveryQuestion = SenseEncryptionClass<SenseEncryptionRecoveryQuestionTrait, 3>;
using SenseEncryptionGetKey = SenseEncryptionClass<SenseEncryptionGetKeyTrait, 4>;
using SenseEncryptionGetServerName = SenseEncryptionClass<SenseEncryptionGetServerNameTrait, 5>;
using SenseEncryptionBootPasswordStatus = SenseEncryptionClass<SenseEncryptionBootPasswordStatusTrait, 6>;
using SenseEncryptionIKEKStatus = SenseEncryptionClass<SenseEncryptionIKEKStatusTrait, 7>;
using SenseEncryptionBootStatus = SenseEncryptionClass<SenseEncryptionBootStatusTrait, 8>;
using SenseEncryptionPasswordStatus = SenseEncryptionClass<SenseEncryptionPasswordStatusTrait, 9>;
using SenseEncryptionKeyManagerStatus = SenseEncryptionClass<SenseEncryptionKeyManagerStatusTrait, 10>;
