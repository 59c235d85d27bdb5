#include "operations/config/spares/spare_assignments.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

void writeSpares(Schema::ArrayController& controller, Schema::LogicalDrive& drive, const DriveMap& spares,
                 Core::OperationReturn& result)
{
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(drive.GetDriveNumber());
    executeAndReport(sense, drive, result);
    if (!result)
        return;

    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(drive.GetDriveNumber(), sense.buffer());
    if (!storeSpares(set.buffer(), spares, controller))
        result.SetFailure();
    executeAndReport(set, drive, result);
}

} // namespace

bool storeSpares(Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& configuration, const DriveMap& spares, DriveLimits controller)
{
    // Writing the data drives back leaves them in the one form that the controller uses.
    return DataDriveMap(controller, configuration).writeTo(configuration) &&
           SpareDriveMap(spares, controller).writeTo(configuration);
}

void rewriteSpareAssignments(Schema::ArrayController& controller, Core::OperationReturn& result, bool clearSpares)
{
    for (const auto& array : Core::descendants<Schema::Array>(controller)) {
        const PhysicalDriveMap spares = clearSpares ? PhysicalDriveMap(controller) : array->GetSpareDriveMap();
        for (const auto& drive :
             Core::descendants<Schema::LogicalDrive>(array, {{ATTR_NAME_RAID, ATTR_VALUE_RAID_0}})) {
            if (drive->HasAttribute(ATTR_NAME_STATUS) &&
                !drive->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED))
                writeSpares(controller, *drive, spares, result);
        }
    }
}

bool haveTheSameSpares(const Schema::Array& array, const Core::Device& controller)
{
    const PhysicalDriveMap* first = nullptr;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(array)) {
        // One whose RAID level could not be read may take spares or not: it tells nothing either way.
        const std::string raidLevel = drive->GetValueFor(ATTR_NAME_RAID);
        if (raidLevel.empty() || !assignsSpares(controller, raidLevel))
            continue;
        const PhysicalDriveMap& spares = array.GetLogicalDriveSpareDriveMap(drive->GetDriveNumber());
        if (first && spares != *first)
            return false;
        first = &spares;
    }
    return true;
}

void releaseSparesInTree(Schema::Array& array)
{
    if (!array.HasAssociation(ASSOCIATION_SPARE_DRIVE))
        return;

    for (const Core::DevicePtr& spare : Core::findAssociated(array, ASSOCIATION_SPARE_DRIVE))
        spare->SetAttribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);

    PhysicalDriveMap none = array.GetSpareDriveMap();
    none.reset();
    array.SetSpareDriveMap(none);
    array.RemoveAssociationByName(ASSOCIATION_SPARE_DRIVE);
}

} // namespace Operations
