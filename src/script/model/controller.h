#pragma once

#include "script/model/array.h"
#include "script/model/initiator.h"
#include "script/model/port.h"

/// An array controller as it was when it was discovered. The copies do not follow the device: what a script changes
/// shows through m_device alone. A text is empty when the controller does not tell it.
class Controller {
public:
    /// Sorts after every real slot.
    static constexpr int kUnknownSlotNumber = 0xFFFFFF;

    explicit Controller(const Core::DevicePtr& device);

    /// Whether a script's reference names this controller: by its serial text, or by its location text with blanks
    /// anywhere. Letter case does not count. The empty reference names every controller.
    bool matches(std::string_view reference) const;

    /// Whether `lhs` may stay in front of `rhs`.
    static bool SortPredicate(const Controller& lhs, const Controller& rhs);

    /// Newer software has configured it, and this one must not.
    bool needsUpdatedSoftware() const;

    void addArray(const Core::DevicePtr& device) { m_arrays.emplace_back(device); }
    void addInitiator(const Core::DevicePtr& device) { m_initiators.emplace_back(device); }
    void addPort(const Core::DevicePtr& device) { m_ports.emplace_back(device); }

    /// The reading left part of the configuration out: a logical drive that it lost leaves a gap in its array and
    /// frees its room, and moves the numbers of those after it. So no array's status or free space is known, nor how a
    /// blank controller would number the logical drives, in which order it would make them or whether it makes each of
    /// them at all, nor the cache of a logical drive whose own reads failed.
    void forgetWhatAGapHides(const Core::ResultList& results);

    /// A blank controller of the same drives, every one of them healthy, makes the logical drives of a capture in the
    /// capture's order, and offers each the room that those before it leave, which need not be the room that it has:
    /// of a data logical drive larger than it offers there, the capture asks for the largest that it offers; of one
    /// that no size mends, it notes the error that the capture meets there. Those after that one are not judged, nor
    /// is anything that a read which failed would have decided. A capture asks it before it forgets what a gap hides:
    /// the sizes that it cuts are of logical drives that were read whole, as the file asks a twin for them. Its cache
    /// volumes are judged only where the reading of the controller left nothing out (`isReadWhole`) and no read of the
    /// run failed; false where a failed read left one unjudged, so that the capture does not pass what it could not
    /// judge.
    [[nodiscard]] bool sizeAsBlankWould(bool isReadWhole);

    Core::DevicePtr m_device;

    // Identity
    std::string m_name;         ///< The marketing name, and " (HBA mode)" in that mode.
    std::string m_serialNumber; ///< "SerialNumber ABC123"
    std::string m_locationText; ///< "SLOT 3", "Unknown Slot" or "IOCABINET 1,IOBAY 2,IOCHASSIS 3,SLOT 4".
    std::string m_location;     ///< "Local" for an array controller.
    std::string m_slotText;
    int m_slotNumber = kUnknownSlotNumber;
    std::string m_ioCabinet;
    std::string m_ioBay;
    std::string m_ioChassis;

    // Firmware and driver
    std::string m_firmwareFamily;
    std::string m_firmwareVersion;
    std::string m_firmwareBuild;
    std::string m_optionRomFirmwareVersion;
    std::string m_optionRomFirmwareBuild;
    std::string m_driverName;
    std::string m_driverVersion;
    bool m_isGustroFamily = false;
    bool m_isMerradoAhci = false;

    // Condition and abilities, as published
    std::string m_status;
    std::string m_controllerState;
    std::string m_ioBypassSupported;
    std::string m_roamingSpareSupport;
    std::string m_hbaMixedModeSupported;
    std::string m_noBatteryWriteCacheSupport;
    bool m_isHbaMode = false;
    bool m_ssdCachingNoBatteryWarning = false;

    // Encryption, as published
    std::string m_encryption;
    std::string m_encryptionKeyManager;
    std::string m_allowPlainText;
    std::string m_oneButtonMode;

    // Cache
    std::string m_cacheStatus;
    std::string m_splitCache;
    std::string m_readCache; ///< A percentage; of a split cache, a size.
    std::string m_writeCache;
    std::string m_driveWriteCache;
    std::string m_noBatteryWriteCache;

    // Settings, in the words of scripts
    std::string m_powerModeOperational;
    std::string m_powerModeConfigured;
    std::string m_rebuildPriority;
    std::string m_expandPriority;
    std::string m_parallelSurfaceScanCount;
    std::string m_surfaceScanDelay;
    std::string m_latency;
    std::string m_bootVolumePrimary;
    std::string m_bootVolumeSecondary;
    std::string m_mnpDelay;
    std::string m_irpEnable;
    std::string m_dpoEnable;
    std::string m_elevatorSortEnable;
    std::string m_queueDepth;

    // Settings, as published
    std::string m_powerModeWarningReboot;
    std::string m_surfaceScanDelayExtended;
    std::string m_spareActivationMode;
    std::string m_rightPhysSupport;
    std::string m_rightPhys;

    /// The keywords of the settings that the controller says it has but whose own reads failed, so that their values
    /// are not known.
    TextList m_unreadSettings;
    /// Whether a boot volume names an identifier that no volume in the tree has, as one that went without being taken
    /// out of the boot settings: where the reading found all that the controller holds, it names nothing.
    bool m_isBootVolumePrimaryUnfound = false;
    bool m_isBootVolumeSecondaryUnfound = false;
    /// The reading may have left some of its logical drives out of the tree, or in it unread, so that what the
    /// controller holds is not all known.
    bool m_areLogicalDrivesPartlyRead = false;
    /// The reading failed for the list of its arrays, which then misses some of what the controller holds.
    bool m_arraysUnlisted = false;
    /// A read of the controller or of a device below it failed, or a device was left out of the capture: what the
    /// controller holds, a drive that it boots from among it, is not all known.
    bool m_isPartlyRead = false;
    /// A read of the controller failed, and it was read no further: what came after, its serial number and settings
    /// among them, is not known.
    bool m_isReadCut = false;

    TextList m_unassignedDrives;   ///< With their details.
    TextList m_4kDrives;           ///< With their details.
    TextList m_unassignedDriveIds; ///< With their interfaces.

    std::vector<Array> m_arrays;
    std::vector<Initiator> m_initiators;
    std::vector<Port> m_ports; ///< Only where each port has a mode of its own.

private:
    void readLocation();
    void readUnassignedDrives();
    void readCacheShares();
    void readOptionalSettings();
    void readChildren();
    void numberAsBlankWould();
};

/// How scripts and errors name the place of a controller: "SLOT 3", "Unknown Slot" or
/// "IOCABINET 1,IOBAY 2,IOCHASSIS 3,SLOT 4".
std::string locationTextOf(const Core::Device& controller);
