#include "script/capture/debug_listing.h"

#include "common/format.h"
#include "interface/vocabulary.h"
#include "script/capture/script_writer.h"
#include "script/model/controller.h"
#include "script/support/numbers.h"

using namespace Interface::Vocabulary;

namespace {

constexpr std::pair<const char*, std::string Controller::*> kControllerTags[] = {
    {"Name", &Controller::m_name},
    {"Status", &Controller::m_status},
    {"SerialNumber", &Controller::m_serialNumber},
    {"FirmwareVersion", &Controller::m_firmwareVersion},
    {"FirmwareBuild", &Controller::m_firmwareBuild},
    {"Encryption", &Controller::m_encryption},
    {"BootVolumePrimary", &Controller::m_bootVolumePrimary},
    {"BootVolumeSecondary", &Controller::m_bootVolumeSecondary},
    {"CacheStatus", &Controller::m_cacheStatus},
    {"ReadCache", &Controller::m_readCache},
    {"WriteCache", &Controller::m_writeCache},
    {"RebuildPriority", &Controller::m_rebuildPriority},
    {"ExpandPriority", &Controller::m_expandPriority},
    {"ParallelSurfaceScanCount", &Controller::m_parallelSurfaceScanCount},
    {"SurfaceScanDelay", &Controller::m_surfaceScanDelay},
    {"SurfaceScanDelayExtended", &Controller::m_surfaceScanDelayExtended},
    {"DriveWriteCache", &Controller::m_driveWriteCache},
    {"NoBatteryWriteCache", &Controller::m_noBatteryWriteCache},
    {"Location", &Controller::m_location},
    {"MNPDelay", &Controller::m_mnpDelay},
    {"IRPEnable", &Controller::m_irpEnable},
    {"DPOEnable", &Controller::m_dpoEnable},
    {"ElevatorSortEnable", &Controller::m_elevatorSortEnable},
    {"QueueDepth", &Controller::m_queueDepth},
    {"PowerModeOperational", &Controller::m_powerModeOperational},
    {"PowerModeConfigured", &Controller::m_powerModeConfigured},
    {"Latency", &Controller::m_latency},
};

constexpr std::pair<const char*, std::string Initiator::*> kInitiatorTags[] = {
    {"ConnectionName", &Initiator::m_connectionName},
    {"HostMode", &Initiator::m_hostMode},
    {"HBA_WW_ID", &Initiator::m_wwId},
    {"Location", &Initiator::m_location},
    {"Status", &Initiator::m_status},
};

void listDrives(const ScriptWriter& out, const char* tag, const TextList& drives, const char* spareType = nullptr)
{
    out.line(Common::format("<%s Count=\"%zu\">", tag, drives.size()));
    if (spareType)
        out.inner().statement("SpareType", spareType);
    for (const std::string& drive : drives)
        out.inner().statementUnlessEmpty("PhysicalDrive", drive);
    out.closeSection(tag);
}

void listQuantity(const ScriptWriter& out, const char* tag, const char* units, const std::string& value)
{
    out.line(Common::format("<%s Units=\"%s\">%s</%s>", tag, units, value.c_str(), tag));
}

void listLogicalDrive(const ScriptWriter& out, const LogicalDrive& drive)
{
    const char* tag = drive.isCaching() ? "CachingLogicalDrive" : "LogicalDrive";
    const ScriptWriter body = out.openSection(tag, drive.m_id);
    if (drive.isCaching() && !drive.m_cachedDrive.empty()) {
        body.statement("CachedLogicalDrive", toOneBasedText(drive.m_cachedDrive));
        body.statement("CacheAlgorithm", drive.m_cacheAlgorithm);
        body.statement("CacheWritePolicy", drive.m_cacheWritePolicy);
        body.statement("CacheLineSize", drive.m_cacheLineSize);
    }
    body.statement("HIDDEN", drive.m_hidden);
    body.statement("ENCRYPTED", drive.m_encryption);
    body.statement("RAID", drive.m_raid);
    body.statementUnlessEmpty("NumberOfParityGroups", drive.m_parityGroups);
    listQuantity(body, "Size", "MB", drive.m_size);
    listQuantity(body, "SizeBlocks", "512Blocks", drive.m_sizeBlocks);
    body.statement("Sectors", drive.m_sectors);
    listQuantity(body, "StripSize", "KB", drive.m_stripeSize);
    body.statement("HasCacheBoard", drive.m_cacheBoard);
    if (drive.m_accelerator.empty())
        body.statement("Caching", drive.m_arrayAccelerator);
    else if (drive.m_accelerator != ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE)
        body.statementUnlessEmpty("Caching", drive.cachingWord());
    body.statementUnlessEmpty("VolumeUniqueID", drive.m_volumeUniqueId);
    out.closeSection(tag);
}

void listArray(const ScriptWriter& out, const Array& array)
{
    const ScriptWriter body = out.openSection(array.isCaching() ? "CachingArray" : "Array", array.m_label);
    body.statement("ArrayStatus", array.m_status);
    body.statement("ArrayNumber", array.m_number);
    body.comment("Array Drive Type is " + array.m_driveTypeText);
    body.comment(Common::format("Free space %6.0f GBytes", array.freeGibibytes()));
    body.statement("SSDFendrel", array.m_accelerationMode);
    if (!array.m_dataDriveIds.empty())
        listDrives(body, "AssignedDrives", array.m_dataDriveIds);
    body.statement("Drive", array.m_driveList);
    if (!array.m_spareDriveIds.empty())
        listDrives(body, "SpareDrives", array.m_spareDriveIds, array.m_spareRebuildMode.c_str());
    for (const LogicalDrive& drive : array.m_logicalDrives)
        listLogicalDrive(body, drive);
    out.closeSection("Array");
}

void listInitiator(const ScriptWriter& out, const Initiator& initiator)
{
    if (initiator.m_connectionName.empty())
        return;
    out.line("<Initiator=\"" + initiator.m_wwId + "\">");
    for (const auto& [tag, member] : kInitiatorTags)
        out.inner().line(Common::format("<%s=\"%s\">", tag, (initiator.*member).c_str()));
    out.closeSection("Initiator");
}

} // namespace

std::string debugListing(const Controller& controller)
{
    std::string text = "\n";
    const ScriptWriter out(text, CaptureForm::Xml);

    const ScriptWriter body = out.openSection("Controller", controller.m_locationText);
    body.openSection("ControllerFirmwareFamily", controller.m_firmwareFamily);
    body.statement("CommandsToExecute", "0"); // Statements stay with the script; the model holds none.
    for (const auto& [tag, member] : kControllerTags)
        body.statement(tag, controller.*member);
    listDrives(body, "UnassignedDrives", controller.m_unassignedDrives);
    listDrives(body, "n4KDrives", controller.m_4kDrives);
    for (const Array& array : controller.m_arrays)
        listArray(body, array);
    out.line("</Controller>\n");

    for (const Initiator& initiator : controller.m_initiators)
        listInitiator(out, initiator);
    return text;
}
