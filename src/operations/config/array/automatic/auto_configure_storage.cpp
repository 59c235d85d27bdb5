#include "operations/config/array/automatic/auto_configure_storage.h"

#include "core/device_queries.h"
#include "core/failed_commands.h"
#include "operations/config/array/automatic/steps.h"
#include "operations/registry/filters/creation_filters.h"
#include "operations/registry/filters/transformation_filters.h"
#include "schema/array/array.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

/// Names no level, so each array gets its default.
constexpr const char* kAnyRaidLevel = "Any";

/// That of the first stage which has work to do; null if neither has.
Core::CapabilityPtr capabilityOfFirstStage(Schema::ArrayController& controller)
{
    if (const auto operation = controller.GetOperation(OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE))
        return operation->capability(controller);

    for (const auto& array : Core::descendants<Schema::Array>(controller)) {
        const auto operation = array->GetOperation(OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
        if (operation && array->GetDataDriveMap().any())
            return operation->capability(*array);
    }
    return nullptr;
}

Core::OperationReturn configureUnassignedPhysicalDrives(Core::Device& controller, const std::string& raidLevel,
                                                        const std::string& assignSpare)
{
    if (!controller.HasOperation(OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE))
        return Core::success();
    return performAndReenumerate(controller, OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE,
                                 {{ATTR_NAME_RAID, raidLevel}, {ATTR_NAME_ASSIGN_SPARE, assignSpare}});
}

Core::OperationReturn configureUnusedSpaceOnArrays(Core::Device& controller, const std::string& raidLevel)
{
    Core::OperationReturn result;
    for (const auto& array : findArrays(controller)) {
        if (result && array->HasOperation(OPERATION_WRITE_CONFIGURE_UNUSED_SPACE))
            result =
                performAndReenumerate(*array, OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, {{ATTR_NAME_RAID, raidLevel}});
    }
    return result;
}

} // namespace

Core::FilterReturn WriteAutoConfigureStorage::availability(Schema::ArrayController& controller) const
{
    return FilterConfigureUnusedSpace().Apply(controller) ? Core::available()
                                                          : FilterConfigureUnassignedPhysicalDrive().Apply(controller);
}

void WriteAutoConfigureStorage::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    if (const Core::CapabilityPtr stage = capabilityOfFirstStage(controller)) {
        for (const Core::CapabilityPtr& argument : stage->Children())
            root.AddCapability(argument);
    }
}

Core::OperationReturn WriteAutoConfigureStorage::visit(Schema::ArrayController& controller)
{
    const std::string raidLevel = getArgumentValue(ATTR_NAME_RAID);
    const std::string assignSpare =
        hasArgument(ATTR_NAME_ASSIGN_SPARE) ? getArgumentValue(ATTR_NAME_ASSIGN_SPARE) : ATTR_VALUE_ASSIGN_SPARE_FALSE;

    // Each step is chosen and judged by the readings between them. A refusal stands on the tree as the latest reading
    // left it, which says itself where it missed what a step is judged by: where it could not tell an array's state,
    // the refusal stands on that; else it is the controller's own, whatever reading failed on the way that the reading
    // did not need. Any other failure stands on the commands that failed in the operation: where only readings did, it
    // is a failed read; where a command that changes failed, or none did, it is the work's.
    const Core::FailedCommands before = Core::failedCommandsSoFar();
    const auto judged = [&before, &controller](Core::OperationReturn result) {
        if (result || result.IsReadFailed())
            return result;
        const bool onReading = result.HasAttribute(ATTR_NAME_UNAVAILABLE_REASON)
                                   ? findArrayOfUnknownState(controller) != nullptr
                                   : Core::failedCommandsSoFar().onlyReadsFailedSince(before);
        return onReading ? Core::readFailure(std::move(result)) : result;
    };
    if (auto built = configureUnassignedPhysicalDrives(controller, raidLevel, assignSpare); !built)
        return judged(std::move(built));
    const bool canStillCreateArrays = FilterConfigureUnassignedPhysicalDrive().Apply(controller).IsAvailable();
    return judged(configureUnusedSpaceOnArrays(controller, canStillCreateArrays ? kAnyRaidLevel : raidLevel));
}

} // namespace Operations
