#include "operations/config/array/automatic/steps.h"

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/discovery/rereading.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "operations/registry/filters/encryption_filters.h"
#include "schema/array/array.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

Core::OperationReturn reenumerateAfter(Core::OperationReturn step, const Core::Device& device)
{
    if (!step)
        return step;
    Core::OperationReturn reading = reenumerateController(device);
    return reading ? std::move(step) : reading;
}

} // namespace

Core::OperationReturn reenumerateController(const Core::Device& device)
{
    // A drive that could not be identified looks failed, and would be passed over as a data drive or a spare.
    const auto controller = findControllerOrHBA(device);
    // A box whose drive map the reading missed leaves its drives after the others, out of the order that the next array
    // is planned by. The next step is chosen by what the controller offers, and a boot password status that could not
    // be read makes every step look refused, as if the work were done. One reading more finds what a transient failure
    // hid; a second miss refuses.
    const bool isWhole =
        controller && std::ranges::all_of(reenumerateRereadingMissed(*controller), &Core::OperationReturn::IsSuccess) &&
        !hasUnidentifiedDrive(*controller) && checkBootPasswordStatusRead(*controller);
    return isWhole ? Core::success() : Core::readFailure(Core::failure());
}

Core::OperationReturn performAndReenumerate(Core::Device& device, std::string_view operation,
                                            const Core::DeviceOperation::ArgumentList& arguments)
{
    return reenumerateAfter(Core::performByName(device, operation, arguments), device);
}

Core::CapabilityPtr creatableRaidLevels(Schema::Array& array)
{
    const Core::OperationPtr creation = array.GetOperation(OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
    return creation ? creation->capability(array)->findClass(ATTR_NAME_RAID) : nullptr;
}

Core::CapabilityPtr levelOrDefault(const Core::CapabilityPtr& levels, std::string_view raidLevel)
{
    if (!levels)
        return nullptr;
    const Core::CapabilityPtr wanted = levels->findInstance(raidLevel);
    return wanted ? wanted : levels->defaultInstance();
}

std::optional<Core::OperationReturn> createLargestLogicalDrive(Schema::Array& array, std::string_view raidLevel)
{
    const Core::CapabilityPtr level = levelOrDefault(creatableRaidLevels(array), raidLevel);
    if (!level)
        return std::nullopt;

    // The level must be given first: completion takes the stripe size, the sectors and the largest size from below it.
    const Core::OperationPtr creation = array.GetOperation(OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
    creation->addArgument(ATTR_NAME_RAID, level->value());
    creation->addArgument(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    creation->completeArguments(array);
    return reenumerateAfter(array.PerformOperation(creation), array);
}

Core::OperationReturn abandonIfEmpty(Schema::Array& array, Core::OperationReturn result)
{
    if (array.GetLogicalDriveMap().any())
        return result;
    array.SetChanged(true);
    return result ? Core::failure() : std::move(result);
}

} // namespace Operations
