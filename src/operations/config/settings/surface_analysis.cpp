#include "operations/config/settings/surface_analysis.h"

#include "commands/bmic/controller_commands.h"
#include "core/change_record.h"
#include "interface/vocabulary.h"
#include "operations/config/settings/setting_arguments.h"
#include "schema/controller/array_controller.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr std::uint16_t kTenths = 10;
constexpr std::uint16_t kLongestDelay = 30;
constexpr std::uint16_t kDefaultDelay = 3;
constexpr std::uint16_t kDefaultDelayOfOldFirmware = 15;

constexpr std::uint8_t kKeepScanCount = 0;
constexpr std::uint8_t kSingleScan = 1;

bool scansInParallel(const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED) &&
           controller.HasAttribute(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT);
}

void describeDelay(const Core::Device& controller, Core::Capability& root, const char* name, std::uint64_t perSecond)
{
    const bool isOld = controller.IsAttributeTrue(ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE);
    const NumberArgument delay{name, Core::InstanceType::Time, 0, kLongestDelay * perSecond,
                               (isOld ? kDefaultDelayOfOldFirmware : kDefaultDelay) * perSecond};
    delay.addTo(root, controller);
}

std::uint16_t currentDelayInTenths(const Core::Device& controller)
{
    const auto seconds = controller.GetNumber<std::uint16_t>(ATTR_NAME_SURFACE_ANALYSIS_DELAY, kDefaultDelay);
    return controller.GetNumber<std::uint16_t>(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, seconds * kTenths);
}

/// The command always carries a delay, so without one among the arguments it repeats the controller's.
std::uint16_t delayInTenths(const Core::DeviceOperation& operation, const Core::Device& controller)
{
    if (operation.hasArgument(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED))
        return readCapped(operation.getArgumentValue(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED),
                          kLongestDelay * kTenths);
    if (operation.hasArgument(ATTR_NAME_SURFACE_ANALYSIS_DELAY))
        return readCapped(operation.getArgumentValue(ATTR_NAME_SURFACE_ANALYSIS_DELAY), kLongestDelay) * kTenths;
    return currentDelayInTenths(controller);
}

std::uint8_t scanCount(const Core::DeviceOperation& operation, const Core::Device& controller)
{
    if (!scansInParallel(controller) || !operation.hasArgument(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT))
        return kKeepScanCount;

    const auto maximum = controller.GetNumber<std::uint8_t>(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT);
    const auto wanted =
        readCapped(operation.getArgumentValue(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT), UINT8_MAX);
    return wanted == 0 ? kSingleScan : std::min<std::uint8_t>(wanted, maximum);
}

/// Whether the command carries the delay and the scan count that the controller has.
bool repeatsSettings(const SURFACE_DELAY& payload, const Core::Device& controller)
{
    const bool keepsCount = payload.bParallelScanCount == kKeepScanCount ||
                            controller.HasAttributeValue(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT,
                                                         std::to_string(payload.bParallelScanCount));
    return keepsCount && payload.wDelay.value() == currentDelayInTenths(controller);
}

} // namespace

void describeSurfaceAnalysis(const Core::Device& controller, Core::Capability& root)
{
    if (controller.HasAttribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY)) {
        describeDelay(controller, root, ATTR_NAME_SURFACE_ANALYSIS_DELAY, 1);
        describeDelay(controller, root, ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, kTenths);
    }
    if (scansInParallel(controller) && controller.HasAttribute(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT)) {
        const NumberArgument count{ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, Core::InstanceType::Numeric,
                                   kSingleScan, controller.GetNumber(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT),
                                   kSingleScan};
        count.addTo(root, controller);
    }
}

Core::OperationReturn setSurfaceAnalysis(const Core::DeviceOperation& operation, Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    if (operation.hasArgument(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED) ||
        operation.hasArgument(ATTR_NAME_SURFACE_ANALYSIS_DELAY) ||
        operation.hasArgument(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT)) {
        SetControllerCommand<SetSurfaceAnalysisDelayTrait> command;
        command.payload().wDelay = delayInTenths(operation, controller);
        command.payload().bParallelScanCount = scanCount(operation, controller);
        const Core::ChangeRecord::Unchanging asItIs(repeatsSettings(command.payload(), controller));
        executeAndReport(command, controller, result);
    }
    return result;
}

} // namespace Operations
