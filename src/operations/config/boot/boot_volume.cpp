#include "operations/config/boot/boot_volume.h"

#include "common/hex.h"
#include "core/device_queries.h"
#include "operations/config/boot/boot_candidates.h"
#include "operations/config/settings/parameter_block.h"
#include "operations/registry/filters/controller_filters.h"
#include "schema/controller/array_controller.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

using Identifier = std::span<std::uint8_t>;

bool isGoodArray(const Core::DevicePtr& array)
{
    const bool isBackup =
        array->HasAnyAttributeValue(ATTR_NAME_ARRAY_TYPE, {ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP,
                                                           ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN});
    return !isBackup && array->HasAttribute(ATTR_NAME_STATUS) &&
           !array->HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED);
}

/// There is something to boot from, or else a boot volume to forget.
Core::FilterReturn checkHasChoice(const Core::Device& controller)
{
    const bool mixesModes = controller.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
    const bool exposesDrives =
        mixesModes && !controller.HasAttributeValue(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_KORVANE) &&
        !findPhysicalDrives(controller).empty();
    if (exposesDrives || Core::findDescendant(controller, ATTR_VALUE_TYPE_REMOTE_VOLUME))
        return Core::available();

    const Core::DeviceList arrays = findArrays(controller);
    if (!arrays.empty() && Schema::shownLogicalDrives(controller).value_or(0) != 0) {
        return Core::available().require(mixesModes || std::ranges::any_of(arrays, isGoodArray),
                                         ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
                                         "All arrays have bad status or are split mirror set backups");
    }
    return Core::available().refuseIf(controller.HasAttributeValue(ATTR_NAME_BOOT_VOLUME_PRIMARY, kNoBootVolume) &&
                                          controller.HasAttributeValue(ATTR_NAME_BOOT_VOLUME_SECONDARY, kNoBootVolume),
                                      ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
}

/// Leaves `field` alone when the argument is not given.
Core::OperationReturn storeIdentifier(const Core::DeviceOperation& operation, const char* argument, Identifier field)
{
    if (!operation.hasArgument(argument))
        return Core::success();

    const std::string digits = operation.getArgumentValue(argument);
    if (digits.size() != 2 * field.size() || digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return Core::invalidArgument(argument);
    HexStringToBuffer(digits, field);
    return Core::success();
}

Core::OperationReturn storeByPrecedence(const Core::DeviceOperation& operation, const Core::Device& controller,
                                        CONTROLLER_PARAMETERS& parameters)
{
    const Core::DevicePtr target = Core::findByUniqueId(controller, operation.getArgumentValue(ATTR_NAME_UNIQUE_ID));
    if (target && !target->IsAttributeTrue(ATTR_NAME_DRIVE_EXPOSED_TO_OS)) {
        return Core::refusal(ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_VISIBLE_TO_THE_OS);
    }

    const bool isSecondary =
        operation.isArgument(ATTR_NAME_BOOT_VOLUME_PRECEDENCE, ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY);
    return storeIdentifier(operation, ATTR_NAME_UNIQUE_ID,
                           isSecondary ? parameters.sSecondaryBootLUN : parameters.sPrimaryBootLUN);
}

Core::OperationReturn storeBoth(const Core::DeviceOperation& operation, CONTROLLER_PARAMETERS& parameters)
{
    const auto result = storeIdentifier(operation, ATTR_NAME_BOOT_VOLUME_PRIMARY, parameters.sPrimaryBootLUN);
    return result ? storeIdentifier(operation, ATTR_NAME_BOOT_VOLUME_SECONDARY, parameters.sSecondaryBootLUN) : result;
}

} // namespace

Core::FilterReturn WriteSetBootVolume::availability(Core::Device& device) const
{
    return judgeWhateverItHolds(device).require(checkHasChoice(device));
}

Core::FilterReturn WriteSetBootVolume::judgeWhateverItHolds(Core::Device& device)
{
    return Core::available()
        .require(device.IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                 "Not an array controller")
        .require(FilterControllerStatus(), device)
        .require(device.IsAttributeTrue(ATTR_NAME_BOOT_VOLUME_SUPPORTED), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                 "Boot volume is not supported by the controller- ATTR_NAME_BOOT_VOLUME_SUPPORTED");
}

void WriteSetBootVolume::describeArguments(Core::Device& device, Core::Capability& root)
{
    Core::Capability& precedences = root.addClass(ATTR_NAME_BOOT_VOLUME_PRECEDENCE);
    describeBootCandidates(device, device.GetValueFor(ATTR_NAME_BOOT_VOLUME_PRIMARY),
                           precedences.addInstance(ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY, Core::kDefault));
    describeBootCandidates(device, device.GetValueFor(ATTR_NAME_BOOT_VOLUME_SECONDARY),
                           precedences.addInstance(ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY));
}

Core::OperationReturn WriteSetBootVolume::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    ParameterBlock parameters(controller, result);
    if (!result)
        return result;

    result = hasArgument(ATTR_NAME_UNIQUE_ID) ? storeByPrecedence(*this, controller, *parameters)
                                              : storeBoth(*this, *parameters);
    parameters.send();
    return result;
}

} // namespace Operations
