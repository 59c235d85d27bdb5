#pragma once

#include "commands/transport/bmic_device.h"
#include "commands/transport/scsi_device.h"
#include "common/copy_ptr.h"
#include "core/device_class.h"
#include "interface/terms/storage.h"
#include "schema/visitors.h"

#include <cstdint>
#include <optional>
#include <string>

struct IDENTIFY_CONTROLLER;

namespace Schema {

/// A RAID controller. The controller commands of every device below it leave through its BMIC transport.
class ArrayController : public Core::DeviceClass<ArrayController>,
                        public ConcreteBMICDevice,
                        public ConcreteSCSIDevice {
public:
    static constexpr const char* kType = Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;

    /// The recovery question that the one-button encryption setup stores, and by which its work is recognised. It ends
    /// with a blank, which no script value can (they are trimmed), so no user can set it. Never change it: set-up
    /// controllers keep it.
    static constexpr char WriteSetEncryptionOneButtonSetupQuestion[256] =
        "Encryption was set up with one button; there is no recovery question. ";

    /// `key` must be the same at every discovery of one controller, and differ between controllers.
    ArrayController(const std::string& descriptor, std::uint16_t maxLogicalDrives, std::uint16_t maxPhysicalDrives,
                    std::string key);
    ArrayController(const ArrayController&) = default;

    bool IsSame(const Core::Device* other) const override;

    /// Keeps the feature flags of the identify data, so that filters can ask for them without a command.
    /// `showsLogicalDrives`: the identify data says that the controller runs in RAID or mixed mode, not in HBA mode.
    void UpdateIdentifyFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify, bool showsLogicalDrives);
    bool IsRAID5Supported() const { return m_features.raid5; }
    bool IsADMSupported() const { return m_features.tripleMirror; }
    bool IsExtendedDriveMapSupported() const { return m_features.extendedDriveMap; }
    bool IsLargeLogicalDriveSupported() const { return m_features.largeLogicalDrive; }
    bool IsMoreControllerFlagsBit5Set() const { return m_features.extendedInformation; }
    bool IsSplitMirrorSupported() const { return m_features.splitMirror; }
    /// The logical drives that the identify data counts, in every mode; nothing until it has been read. This is the one
    /// count that is kept: the controller information read publishes it as ATTR_NAME_LOGICAL_DRIVE_COUNT, for a reader,
    /// only where the controller shows its logical drives.
    std::optional<std::uint16_t> ConfiguredLogicalDrives() const { return m_features.configuredLogicalDrives; }
    /// The identify data that gave the count could not be read: its zeros count no logical drive that the controller
    /// may hold.
    void ForgetConfiguredLogicalDrives() { m_features.configuredLogicalDrives.reset(); }
    /// Whether it runs in a mode in which it shows its logical drives to be configured; true until it has been read.
    bool ShowsLogicalDrives() const { return m_features.showsLogicalDrives; }

    // Set by the controller information read; false and 0 until it has run.
    bool GetExpansionAbilityFlag() const { return m_expansionAbilityFlag; }
    void SetExpansionAbilityFlag(bool flag) { m_expansionAbilityFlag = flag; }
    std::uint32_t GetExpansionAbilities() const { return m_expansionAbilities; }
    void SetExpansionAbilities(std::uint32_t abilities) { m_expansionAbilities = abilities; }
    bool HasExpansionAbilities() const { return m_expansionAbilities != 0; }

    /// Marks the controller as not OK, for the reason that `state` names.
    void SetControllerState(const std::string& state);
    bool IsKaldrenFirmwareFamily() const;

    // Codes as attribute values. An unknown code gives the converter's default.
    static std::string ToORXSupportValue(std::uint8_t code);
    static std::string ToExpandPriorityValue(std::uint16_t configuredLogicalDrives, std::uint8_t priority);
    static std::string ToRebuildPriorityValue(bool rapidRebuildSupported, std::uint16_t configuredLogicalDrives,
                                              std::uint8_t priority);
    static std::string ToDevicePathSelectionMethodValue(std::uint8_t code);
    static std::string ToForcedTransferWidthValue(std::uint8_t code);
    static std::string ToForcedTransferModeValue(std::uint8_t code);
    static std::string ToRedundancyStateValue(std::uint8_t code); ///< Empty when redundancy has not failed.
    static std::string ToCacheDisableCodeValue(std::uint16_t code);

protected:
    std::string BuildUniqueId() const override;
    void MergeFrom(const Core::Device& rediscovered) override;

    /// Arrays stand after all other children, so a walk meets the drives before the arrays made of them.
    bool AddChild(const Core::DevicePtr& child) override;

private:
    friend DeviceClass;
    /// Only RestoreFrom assigns a device.
    ArrayController& operator=(const ArrayController&) = default;

    struct Features {
        bool raid5 = true;
        bool tripleMirror = false;
        bool extendedDriveMap = false;
        bool largeLogicalDrive = false;
        bool extendedInformation = false;
        bool splitMirror = false;
        std::optional<std::uint16_t> configuredLogicalDrives;
        bool showsLogicalDrives = true;
    };

    std::string m_key;
    Features m_features;
    std::uint32_t m_expansionAbilities = 0;
    bool m_expansionAbilityFlag = false;
};

/// The logical drives that the controller counts, in every mode; nothing where the device is no array controller or its
/// identify data has not been read.
std::optional<std::uint16_t> countedLogicalDrives(const Core::Device& controller);

/// The same count, where the controller shows its logical drives to be configured; nothing in HBA mode, whatever it
/// counts there. Settings, filters and the room for new logical drives ask this one.
std::optional<std::uint16_t> shownLogicalDrives(const Core::Device& controller);

/// Whether the device is an array (a logical drive is not).
bool isLogical(const Core::DevicePtr& device);

} // namespace Schema
