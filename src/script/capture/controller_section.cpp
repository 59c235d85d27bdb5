#include "common/containers.h"
#include "common/text.h"
#include "core/device.h"
#include "interface/vocabulary.h"
#include "script/capture/capture.h"
#include "script/capture/left_out_marks.h"
#include "script/capture/sections.h"
#include "script/support/controller_settings.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using enum CommandType::eCommand;

namespace {

constexpr char kKeyword[] = "Controller";
constexpr char kHbaModeKeyword[] = "HBAMode";
constexpr std::size_t kDrivesPerCommentLine = 5;

// Values of the extended surface scan delay that are modes rather than delays.
constexpr char kScanDisabled[] = "0";
constexpr char kScanAtOnce[] = "1";

constexpr PerForm kUnsupportedModeWarning = {
    "============================================================  \n"
    "; Warning: The controller is operating in an unsupported mode.  \n"
    "; \t Only minimal information will be captured.  \n"
    "; ============================================================  ",
    " Warning: The controller is operating in an unsupported mode. Only minimal information will be captured."};

/// Whether the capture leaves out the controller's arrays for this reason. The zero-memory mode says so in its own
/// warning, and a controller has one warning for its arrays, not two.
bool leavesArraysOutFor(const Controller& controller, std::string_view reason)
{
    return controller.m_controllerState != ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE &&
           leavesArraysOut(controller) && arraysKeptBackReason(controller.m_device) == reason;
}

/// A read that failed, of the controller or of the list of its arrays, left the arrays out: the capture shows none of
/// what the controller may hold.
bool lostArraysToAFailedRead(const Controller& controller)
{
    const bool isControllerUnread =
        leavesArraysOutFor(controller, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK) &&
        controller.m_controllerState == ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR;
    return isControllerUnread || (controller.m_arraysUnlisted && leavesArraysOut(controller));
}

struct Warning {
    bool (*applies)(const Controller&);
    bool forbidsConfiguration;
    /// Empty for a mark of arrays left out, which reads alike in both forms.
    PerForm text;
    std::string_view leftOutMark = {};
};

constexpr Warning kWarnings[] = {
    {[](const Controller& controller) {
         return controller.m_status == ATTR_VALUE_STATUS_NOT_OK && controller.needsUpdatedSoftware();
     },
     true,
     {"APPLICATION UPGRADE REQUIRED: This controller has been configured with a more recent version of software.\n"
      "; \tTo prevent data loss, configuration changes to this controller are not allowed.\n"
      "; \tPlease upgrade to the latest version to be able to configure this controller.",
      " APPLICATION UPGRADE REQUIRED: This controller has been configured with a more recent version of software."
      " To prevent data loss, configuration changes to this controller are not allowed."
      " Please upgrade to the latest version to be able to configure this controller."}},

    {[](const Controller& controller) {
         return controller.m_status == ATTR_VALUE_STATUS_NOT_OK &&
                controller.m_controllerState == ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED;
     },
     true,
     {"INCOMPATIBLE CACHE MODULE ATTACHED to this controller. \n"
      "; \tAccess to all storage connected to this controller has been disabled.\n"
      "; \tReplace the Cache Module to re-enable all storage.",
      " INCOMPATIBLE CACHE MODULE ATTACHED to this controller."
      " Access to all storage connected to this controller has been disabled."
      " Replace the Cache Module to re-enable all storage."}},

    {[](const Controller& controller) { return controller.m_ssdCachingNoBatteryWarning; },
     false,
     {"Warning: Missing or failed battery/capacitor. A Brantel with write-back cache write  \n"
      ";\tpolicy has been detected with No Battery Write Cache enabled. To prevent data loss caused by  \n"
      ";\ta power outage, connect a battery/capacitor as soon as possible. ",
      " Warning: Missing or failed battery/capacitor. A Brantel with write-back cache write"
      " policy has been detected with No Battery Write Cache enabled. To prevent data loss caused by"
      " a power outage, connect a battery/capacitor as soon as possible."}},

    {[](const Controller& controller) {
         return controller.m_controllerState == ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE;
     },
     true, kUnsupportedModeWarning},

    // Its settings are still written, but its arrays are not even looked for: the capture must say so, in words that
    // the other unsupported mode, whose controller the capture does not name, does not share.
    {[](const Controller& controller) {
         return controller.m_controllerState == ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE;
     },
     false, kUnsupportedModeWarning},
    {[](const Controller& controller) {
         return controller.m_controllerState == ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE;
     },
     false,
     {},
     LeftOutMarks::kArraysInZeroMemoryMode},

    // The settings are written, but the status or the mode kept the arrays from being looked for. Said only where the
    // controller counts logical drives: one without them has nothing to leave out.
    // A read of the controller that failed leaves its status not OK too, but says nothing of the controller itself.
    {[](const Controller& controller) {
         return leavesArraysOutFor(controller, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK) &&
                controller.m_controllerState != ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR;
     },
     false,
     {},
     LeftOutMarks::kArraysOfAStatusNotOk},

    {[](const Controller& controller) { return controller.m_isReadCut; },
     false,
     {"Warning: A read of the controller failed, so some of its settings could not be read.",
      " Warning: A read of the controller failed, so some of its settings could not be read. "}},

    {lostArraysToAFailedRead, false, {}, LeftOutMarks::kArraysAfterAFailedRead},

    {[](const Controller& controller) {
         return leavesArraysOutFor(controller, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
     },
     false,
     {},
     LeftOutMarks::kArraysInHbaMode},

    {[](const Controller& controller) {
         return leavesArraysOutFor(controller, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS);
     },
     false,
     {},
     LeftOutMarks::kArraysOfMismatchedPorts},
};

bool isConfigurable(const Controller& controller)
{
    return std::ranges::none_of(
        kWarnings, [&](const Warning& warning) { return warning.forbidsConfiguration && warning.applies(controller); });
}

/// Says so where the setting could not be read, and gives whether it did.
bool writeUnread(const ScriptWriter& script, const Controller& controller, const std::string& keyword)
{
    if (std::ranges::find(controller.m_unreadSettings, keyword) == controller.m_unreadSettings.end())
        return false;
    script.comment(keyword + " could not be read");
    return true;
}

void writeIdentity(const ScriptWriter& script, const Controller& controller)
{
    const bool runsInDriver =
        controller.m_isGustroFamily || controller.m_firmwareFamily == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO;
    const std::string label = runsInDriver ? "RAID Stack Version" : "FirmwareVersion";
    const std::string build = controller.m_firmwareBuild.empty() ? "" : ", Build " + controller.m_firmwareBuild;
    script.comment("Controller QEL " + controller.m_name + ", " + label + " " + controller.m_firmwareVersion + build);

    if (!controller.m_optionRomFirmwareVersion.empty())
        script.comment("Option ROM Firmware Version " + controller.m_optionRomFirmwareVersion + "-" +
                       controller.m_optionRomFirmwareBuild);
    if (!controller.m_serialNumber.empty())
        script.comment(controller.m_serialNumber);
    else if (controller.m_isReadCut)
        script.comment("SerialNumber could not be read");

    for (const Warning& warning : kWarnings) {
        if (warning.applies(controller) && warning.leftOutMark.empty())
            script.comment(warning.text);
        else if (warning.applies(controller))
            script.comment(warning.leftOutMark);
    }
    // Where it is not known, neither is whether the arrays should have been left out.
    writeUnread(script, controller, kHbaModeKeyword);

    const bool hasIoBypass = controller.m_ioBypassSupported == ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE;
    script.comment({.ini = "DriverName " + controller.m_driverName});
    script.comment({.ini = "DriverVersion " + controller.m_driverVersion});
    // A controller whose identify data could not be read, which leaves its count of logical drives unknown, was read
    // on as one without features: it has none to tell.
    const bool isIdentified =
        controller.m_controllerState != ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR ||
        countedLogicalDrives(controller.m_device).has_value();
    if (isIdentified)
        script.comment({.ini = hasIoBypass ? "SSDFendrel Supported" : "SSDFendrel Not Supported"});
}

/// Comments only: the statements would need secrets that no controller gives away.
void writeEncryption(const ScriptWriter& script, const Controller& controller)
{
    if (controller.m_encryption != ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)
        return;
    script.comment({.ini = "Encryption Parameters:"});
    if (writeUnread(script, controller, "Encryption"))
        return;

    const bool isExpress = controller.m_oneButtonMode == ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE;
    const bool isLocal = controller.m_encryptionKeyManager == ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;
    const bool allowsPlainText = controller.m_allowPlainText == ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE;
    const std::string mode = isExpress ? "Encryption= Local Express Setup" : "Encryption= Enable";
    const std::string keyManager = isLocal ? "EncryptionKeyManager= Local" : "EncryptionKeyManager= Remote";
    const std::string plainText = allowsPlainText ? "AllowPlainText= True" : "AllowPlainText= False";

    script.comment({"\t" + mode, " " + mode + " "});
    script.comment({.ini = "\tEncryptionCryptoPasswordSet= xxxxxxxxxx"});
    script.comment({.ini = "\tEncryptionMasterKey= xxxxxxxxxx"});
    script.comment({"\t" + keyManager, " " + keyManager + " "});
    script.comment({"\t" + plainText, " " + plainText});
}

void writePowerMode(const ScriptWriter& script, const Controller& controller)
{
    if (writeUnread(script, controller, "PowerMode"))
        return;
    const std::string& operational = controller.m_powerModeOperational;
    const std::string& configured = controller.m_powerModeConfigured;
    if (operational.empty())
        return;

    if (script.isXml()) {
        script.comment("PowerModeOperational= " + operational);
        script.comment("PowerModeConfigured= " + configured);
    } else if (controller.m_powerModeWarningReboot == ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED) {
        script.comment("PowerMode= " + configured);
    } else {
        script.comment("PowerMode= " + operational + "; " + configured + " is configured, pending a reboot");
    }
}

/// Those whose own reads did not fail.
Core::DeviceList logicalDrivesRead(const Controller& controller)
{
    Core::DeviceList drives;
    for (const Array& array : controller.m_arrays) {
        for (const LogicalDrive& drive : array.m_logicalDrives) {
            if (drive.m_isCachingRead)
                drives.push_back(drive.m_device);
        }
    }
    return drives;
}

/// Writes a setting as a comment where the controller refuses it for what it holds, so that a capture holds no
/// statement that an apply of it must refuse, and as a statement otherwise. The settings of a controller without
/// logical drives stay statements: an apply passes over them, and a script that adds logical drives to the capture
/// wants them.
class SettingLines {
public:
    SettingLines(const ScriptWriter& script, const Controller& controller) : m_script(script), m_controller(controller)
    {}

    const ScriptWriter& script() const { return m_script; }
    const Controller& controller() const { return m_controller; }

    void write(CommandType::eCommand kind, std::string_view keyword, std::string_view value) const
    {
        // A read that stopped before the setting leaves it without a value.
        if (value.empty() && m_controller.m_isReadCut)
            m_script.comment(std::string(keyword) + " could not be read");
        else if (mayRefuseForWhatItHolds(kind))
            m_script.comment(std::string(keyword) + "= " + std::string(value));
        else
            m_script.statement(keyword, value);
    }

    void writeUnlessEmpty(CommandType::eCommand kind, std::string_view keyword, std::string_view value) const
    {
        if (!value.empty())
            write(kind, keyword, value);
    }

    /// Whether a setting stands as a comment though the controller may take it.
    bool hasCommentedUnjudged() const { return m_hasCommentedUnjudged; }

private:
    /// Where part of what it holds, or of the controller itself, could not be read, neither is whether it refuses a
    /// setting for that, unless the logical drives that were read settle it: a statement would say that it takes it.
    bool mayRefuseForWhatItHolds(CommandType::eCommand kind) const
    {
        // Nor is it where whether HBA mode keeps the arrays from being read could not be read.
        const bool isHoldingUnknown =
            (m_controller.m_areLogicalDrivesPartlyRead &&
             !isSettledByLogicalDrivesRead(*m_controller.m_device, kind, logicalDrivesRead(m_controller))) ||
            m_controller.m_isReadCut || Common::contains(m_controller.m_unreadSettings, kHbaModeKeyword);
        if (isHoldingUnknown && refusalTurnsOnLogicalDrives(*m_controller.m_device, kind)) {
            m_hasCommentedUnjudged = true;
            return true;
        }
        return !isHoldingUnknown && refusesForWhatItHolds(*m_controller.m_device, kind);
    }

    const ScriptWriter& m_script;
    const Controller& m_controller;
    mutable bool m_hasCommentedUnjudged = false;
};

void writeCacheShares(const SettingLines& lines)
{
    const Controller& controller = lines.controller();
    const ScriptWriter& script = lines.script();
    const bool hasRatio = controller.m_splitCache != ATTR_VALUE_HAS_SPLITCACHE_TRUE &&
                          controller.m_cacheStatus != ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED;
    if (!hasRatio) {
        const std::string separator = script.isXml() ? " " : "= ";
        script.comment("ReadCache" + separator + std::to_string(parseInteger(controller.m_readCache) / 2));
        script.comment("WriteCache" + separator + std::to_string(parseInteger(controller.m_writeCache) / 2));
    } else if (!controller.m_readCache.empty() && !controller.m_writeCache.empty()) {
        lines.write(READ_CACHE, "ReadCache", controller.m_readCache);
        lines.write(WRITE_CACHE, "WriteCache", controller.m_writeCache);
    }
}

void writePriorities(const SettingLines& lines)
{
    const Controller& controller = lines.controller();
    lines.write(REBUILD_PRIORITY, "RebuildPriority", controller.m_rebuildPriority);
    if (!controller.m_isGustroFamily && (lines.script().isXml() || !controller.m_isMerradoAhci))
        lines.write(EXPAND_PRIORITY, "ExpandPriority", controller.m_expandPriority);
}

void writeSurfaceScan(const SettingLines& lines)
{
    const Controller& controller = lines.controller();
    lines.writeUnlessEmpty(PARALLELSURFACESCAN, "ParallelSurfaceScanCount", controller.m_parallelSurfaceScanCount);
    if (controller.m_surfaceScanDelayExtended == kScanAtOnce) {
        lines.write(SURFACE_SCAN_MODE, "SurfaceScanMode", "High");
    } else if (controller.m_surfaceScanDelayExtended == kScanDisabled) {
        lines.write(SURFACE_SCAN_MODE, "SurfaceScanMode", "Disabled");
    } else if (!controller.m_surfaceScanDelay.empty()) {
        lines.write(SURFACE_SCAN_MODE, "SurfaceScanMode", "Idle");
        lines.write(SURFACE_SCAN_DELAY, "SurfaceScanDelay", controller.m_surfaceScanDelay);
    }
}

void writeBootVolume(const ScriptWriter& script, const Controller& controller, bool isPrimary)
{
    const char* keyword = isPrimary ? "BootVolumePrimary" : "BootVolumeSecondary";
    const std::string& reference = isPrimary ? controller.m_bootVolumePrimary : controller.m_bootVolumeSecondary;
    if (leavesBootVolumeUnset(controller, isPrimary))
        script.comment(std::string(keyword) + " is left out: the controller names " + reference +
                       ", which no volume of the controller has.");
    else
        script.statementUnlessEmpty(keyword, reference);
}

void writeSettings(const ScriptWriter& script, const Controller& controller)
{
    const SettingLines lines(script, controller);
    writeCacheShares(lines);
    writePriorities(lines);
    writeSurfaceScan(lines);
    lines.writeUnlessEmpty(LATENCY, "Latency", controller.m_latency);
    lines.writeUnlessEmpty(DRIVE_CACHE, "DriveWriteCache", controller.m_driveWriteCache);
    if (controller.m_noBatteryWriteCacheSupport == ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE &&
        controller.m_cacheStatus != ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED)
        lines.writeUnlessEmpty(NO_BATTERY_WRITE_CACHE, "NoBatteryWriteCache", controller.m_noBatteryWriteCache);
    writeBootVolume(script, controller, /*isPrimary=*/true);
    writeBootVolume(script, controller, /*isPrimary=*/false);

    lines.writeUnlessEmpty(MNP_DELAY, "MNPDelay", controller.m_mnpDelay);
    lines.writeUnlessEmpty(IRP_ENABLE, "IRPEnable", controller.m_irpEnable);
    lines.writeUnlessEmpty(DPO_ENABLE, "DPOEnable", controller.m_dpoEnable);
    lines.writeUnlessEmpty(ELEV_SORT_ENABLE, "ElevatorSortEnable", controller.m_elevatorSortEnable);
    lines.writeUnlessEmpty(QUEUE_DEPTH, "QueueDepth", controller.m_queueDepth);
    if (lines.hasCommentedUnjudged())
        script.comment(LeftOutMarks::kUnjudgedCacheSettings);
    if (!controller.m_spareActivationMode.empty()) {
        const bool isPredictive = controller.m_spareActivationMode == ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED;
        script.statement("PredictiveSpareActivation", isPredictive ? "Enable" : "Disable");
    }
    // A blank controller has it off, and only a controller that can switch it takes the statement.
    if (controller.m_rightPhysSupport == ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE &&
        controller.m_rightPhys == ATTR_VALUE_RIGHT_PHYS_ENABLED_TRUE)
        script.statement("RightPhys", "Enable");
}

void writeDriveComment(const ScriptWriter& script, const std::string& heading, std::span<const std::string> drives)
{
    if (drives.empty())
        return;
    if (script.isXml()) {
        script.comment(heading + " " + Common::join(drives, ", "));
        return;
    }

    script.comment(heading);
    while (!drives.empty()) {
        const std::size_t count = std::min(drives.size(), kDrivesPerCommentLine);
        script.comment(Common::join(drives.first(count), ", "));
        drives = drives.subspan(count);
    }
}

void writeUnassignedDrives(const ScriptWriter& script, const Controller& controller)
{
    writeDriveComment(script, "Unassigned Drives", controller.m_unassignedDrives);
    writeDriveComment(script, "4K blocksize Physical Drives", controller.m_4kDrives);
    if (!controller.m_unassignedDriveIds.empty())
        script.statement({.xml = "UnassignedDrives"}, Common::join(controller.m_unassignedDriveIds, ", "));
}

void writeTitle(const ScriptWriter& script, std::string_view title)
{
    script.verbatim({"\n", "\n"});
    script.comment(title);
}

void writeInitiatorSection(const ScriptWriter& script, const Initiator& initiator)
{
    if (initiator.m_connectionName.empty())
        return;

    writeTitle(script, "HBA SSP Specifications");
    script.verbatim({.xml = "<Initiator>\n"});
    const ScriptWriter body = script.inner();
    body.statement("HBA_WW_ID", initiator.m_wwId);
    body.statement("ConnectionName", initiator.m_connectionName);
    body.statement("HostMode", initiator.m_hostMode);
    script.closeSection("Initiator");
}

void writePortSection(const ScriptWriter& script, const Port& port)
{
    writeTitle(script, "PORT Specifications");
    script.verbatim({"Port=" + port.m_name + "\n", "<Port ID=\"" + port.m_name + "\">\n"});
    script.inner().statement("PortMode", port.m_mode);
    script.closeSection("Port");
}

void writeConfiguration(const ScriptWriter& script, const Controller& controller)
{
    writePowerMode(script, controller);
    if (!controller.m_isHbaMode)
        writeSettings(script, controller);
    // Where the arrays were not looked for, any drive may belong to one: none can be said to be unassigned. Where
    // their list could not be read, those that it shows have the letters and numbers of a count that missed some.
    if (!leavesArraysOut(controller)) {
        writeUnassignedDrives(script, controller);
        for (const Array& array : controller.m_arrays)
            writeArraySection(script, array);
    }
    for (const Initiator& initiator : controller.m_initiators)
        writeInitiatorSection(script.unindented(), initiator);
    for (const Port& port : controller.m_ports)
        writePortSection(script.unindented(), port);
}

} // namespace

bool leavesArraysOut(const Controller& controller)
{
    return isConfigurable(controller) &&
           (controller.m_arraysUnlisted || !wasSeen(controller.m_device, GuardedSource::LogicalDrives));
}

bool leavesUnreadOut(const Controller& controller)
{
    const auto isUnread = [](const Array& array) {
        return !array.m_isStateRead || !std::ranges::all_of(array.m_logicalDrives, &LogicalDrive::isKindRead);
    };
    return leavesArraysOut(controller) ||
           (isConfigurable(controller) &&
            (!controller.m_unreadSettings.empty() || std::ranges::any_of(controller.m_arrays, isUnread)));
}

bool leavesBootVolumeUnset(const Controller& controller, bool isPrimary)
{
    const bool isUnfound =
        isPrimary ? controller.m_isBootVolumePrimaryUnfound : controller.m_isBootVolumeSecondaryUnfound;
    return isUnfound && !leavesArraysOut(controller) && !controller.m_isPartlyRead;
}

void writeControllerSection(const ScriptWriter& script, const Controller& controller, std::string_view reference)
{
    const ScriptWriter body = script.inner();
    const bool mayBeConfigured = isConfigurable(controller);

    // The XML form has the identity within the section, the ini form ahead of one that it may then leave out.
    if (script.isXml()) {
        script.openSection(kKeyword, reference);
        writeIdentity(body, controller);
    } else {
        writeTitle(script, "__________________________ Controller Specifications " + controller.m_locationText +
                               " ________________________________\n;");
        writeIdentity(script, controller);
        if (!mayBeConfigured)
            return;
        script.openSection(kKeyword, reference);
    }

    writeEncryption(body, controller);
    if (mayBeConfigured)
        writeConfiguration(body, controller);
    script.closeSection(kKeyword);
    script.verbatim({.xml = "\n"});
}
