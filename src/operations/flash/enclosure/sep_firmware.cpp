#include "operations/flash/enclosure/sep_firmware.h"

#include "common/debug_log.h"
#include "operations/config/left_undone.h"
#include "operations/discovery/enclosures/attached_devices.h"
#include "operations/flash/background_activity.h"
#include "operations/flash/download_request.h"
#include "operations/flash/enclosure/firmware_gates.h"
#include "operations/flash/enclosure/sep_run.h"
#include "operations/flash/enclosure/sep_selection.h"
#include "operations/flash/flash_hold.h"
#include "operations/flash/flash_log.h"

using namespace Interface::Vocabulary;
using Common::DebugLog;

namespace Operations {
namespace {

/// Every method cuts the image, so its last offset fits the command block up to this size.
constexpr std::size_t kMaxImageSize = kWriteBufferFields.largest + 1;

Core::FilterReturn checkProducts(Core::Device& device)
{
    if (device.IsType(ATTR_VALUE_TYPE_SEP) && !isSEPFlashable(device))
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE);

    const auto seps = Core::descendants<Schema::SEP>(device);
    return Core::available().require(std::ranges::any_of(seps, [](const auto& sep) { return mayBeFlashed(*sep); }),
                                     ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION);
}

/// The default shown for the reset is not what its absence means, which is true.
void addResetCapabilities(Core::Capability& parent, std::string_view productId, Core::Device& device)
{
    if (!hasDelicateReset(productId))
        return;
    parent.addChoices(ATTR_NAME_RESET_SEP, {ATTR_VALUE_RESET_SEP_TRUE, ATTR_VALUE_RESET_SEP_FALSE},
                      ATTR_VALUE_RESET_SEP_FALSE);
    if (Core::findAncestor(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        describeHotplugEvents(parent);
}

/// A product is offered only if all its SEPs may be flashed. Yields how many SEPs may.
std::size_t describeSelection(Core::Device& adapter, Core::Capability& root)
{
    Common::map<std::string, Core::Devices<Schema::SEP>> sepsByProduct;
    for (const auto& sep : Core::descendants<Schema::SEP>(adapter))
        sepsByProduct[normalizeProductId(*sep)].push_back(sep);

    const auto products = std::make_shared<CapabilityClass>(ATTR_NAME_PRODUCT_ID);
    const auto uniqueIds = std::make_shared<CapabilityClass>(
        ATTR_NAME_UNIQUE_ID,
        Core::ArgumentShape{.type = Core::InstanceType::Device, .cardinality = Core::Cardinality::Multiple});
    for (auto& [productId, seps] : sepsByProduct) {
        const bool areAllFlashable = std::erase_if(seps, [](const auto& sep) { return !mayBeFlashed(*sep); }) == 0;
        for (const auto& sep : seps)
            uniqueIds->addInstance(sep->GetValueFor(ATTR_NAME_UNIQUE_ID));
        if (areAllFlashable)
            addResetCapabilities(products->addInstance(productId), productId, adapter);
    }

    if (products->HasChildren()) {
        products->addInstance(kUnknownProduct);
        root.AddCapability(products);
    }
    if (uniqueIds->HasChildren())
        root.AddCapability(uniqueIds);
    return uniqueIds->Children().size();
}

void describeRun(Core::Device& adapter, Core::Capability& root)
{
    const std::size_t flashableCount = describeSelection(adapter, root);
    if (flashableCount == 0)
        return;

    describeImageFile(root);
    root.addRange(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, Core::InstanceType::Numeric, 0, flashableCount)
        .addInstance(std::uint16_t{0}, Core::kDefault);
    root.addChoices(ATTR_NAME_FLASH_TYPE, {ATTR_VALUE_FLASH_TYPE_SERIAL, ATTR_VALUE_FLASH_TYPE_PARALLEL},
                    ATTR_VALUE_FLASH_TYPE_SERIAL, ATTR_VALUE_FLASH_TYPE_SERIAL);
}

void resumeController(Core::Device& device)
{
    if (const auto controller = Core::ancestor<Schema::ArrayController>(device)) {
        DebugLog::write(kFlashLog, "Issuing resume background activity");
        if (!resumeAfterFlash(*controller))
            noteLeftUndone({UndonePart::BackgroundActivity});
        DebugLog::write(kFlashLog, "Resume background activity completed");
    }
}

/// Where the controller refused the pause and some processor was flashed all the same. One whose flash failed has its
/// firmware as it was, which the pause would not have changed.
void noteUnpausedFlash(bool isPaused, const Core::OperationReturn& result, std::size_t selected)
{
    if (isPaused)
        return;
    const auto* failures = result.GetAttribute(ATTR_NAME_OPERATION_RETURN_LIST).get<Core::ResultList>();
    if (result.IsSuccess() || (failures && failures->size() < selected))
        noteLeftUndone({UndonePart::BackgroundActivityNotPaused});
}

bool resets(const Core::DeviceOperation& operation)
{
    return !operation.hasArgument(ATTR_NAME_RESET_SEP) ||
           operation.isArgument(ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_TRUE);
}

SEPFlashRun::Plan planRun(const Core::DeviceOperation& operation, const FlashProductInfo& product,
                          std::string_view productId)
{
    constexpr std::uint64_t kMillisecondsPerSecond = 1000;

    SEPFlashRun::Plan plan{.product = product,
                           .reset = resets(operation),
                           .waitsBeforeReset = hasDelicateReset(productId),
                           .rescanDelay = product.rescanDelay};
    if (operation.hasArgument(ATTR_NAME_RESCAN_DELAY))
        plan.rescanDelay = operation.getArgumentNumber<std::uint32_t>(ATTR_NAME_RESCAN_DELAY) * kMillisecondsPerSecond;
    return plan;
}

bool shareOneMethod(const Core::Devices<Schema::SEP>& seps)
{
    return std::ranges::all_of(seps, [&](const auto& sep) {
        return getFlashProductInfo(*sep).method == getFlashProductInfo(*seps.front()).method;
    });
}

} // namespace

Core::FilterReturn WriteFlashSEPFirmware::availability(Core::Device& device) const
{
    return checkPathToSEP(device).require(checkProducts(device)).require(checkFirmwareFlashesSEPs(device));
}

void WriteFlashSEPFirmware::describeArguments(Core::Device& device, Core::Capability& root)
{
    if (!device.IsType(ATTR_VALUE_TYPE_SEP))
        return describeRun(device, root);

    describeImageFile(root);
    addResetCapabilities(root, getFlashProductId(device), device);
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::ArrayController& controller)
{
    return flashSEPs(controller);
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::HostBusAdapter& adapter)
{
    return flashSEPs(adapter);
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::SEP& sep)
{
    FirmwareImage image;
    Core::OperationReturn result = image.load(*this, kMaxImageSize);
    if (result.GetStatus() == ATTR_VALUE_STATUS_ARGUMENT_INVALID)
        return result;

    const FlashHold untilResumed;
    const bool isPaused = result.GetStatus() == ATTR_VALUE_STATUS_ARGUMENT_MISSING || pauseController(sep);
    if (result)
        result = mayBeFlashed(sep) ? flashOneSEP(Core::ancestor<Schema::SEP>(sep), image.bytes(), resets(*this))
                                   : Core::failure();
    noteUnpausedFlash(isPaused, result, 1);
    resumeController(sep);
    return result;
}

Core::OperationReturn WriteFlashSEPFirmware::flashSEPs(Core::Device& adapter) const
{
    if (auto named = SEPSelection::checkArguments(*this); !named)
        return named;
    Common::ByteView image;
    if (auto given = readImageBuffer(*this, kMaxImageSize, image); !given)
        return given;

    SEPSelection selection;
    Core::OperationReturn result = selection.read(*this, adapter);
    if (result && !shareOneMethod(selection.flashable()))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION);

    const FlashHold untilResumed;
    if (result) {
        const bool isPaused = pauseController(adapter);
        result = flashSelection(adapter, selection, image);
        noteUnpausedFlash(isPaused, result, selection.flashable().size() + selection.unflashable().size());
    }
    if (!selection.empty())
        resumeController(adapter);
    return result;
}

Core::OperationReturn WriteFlashSEPFirmware::flashSelection(Core::Device& adapter, SEPSelection& selection,
                                                            Common::ByteView image) const
{
    Core::ResultList failures;
    if (const auto seps = selection.flashable(); !seps.empty()) {
        const SEPFlashRun::Plan plan = planRun(*this, getFlashProductInfo(*seps.front()), selection.productId());
        if (plan.product.maxParallel > 1)
            selection.sortForFlashing();

        SEPFlashRun run(adapter, selection.flashable(), image, plan);
        if (isArgument(ATTR_NAME_FLASH_TYPE, ATTR_VALUE_FLASH_TYPE_PARALLEL))
            run.runInParallel(
                getArgumentNumber(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, usualBatchSize(selection.productId())));
        else
            run.runSerially();
        failures = run.failures();
    }

    // These join only now, so that they do not keep the others from being activated.
    for (const auto& sep : selection.unflashable())
        failures.push_back(Core::failure().with(ATTR_NAME_UNIQUE_ID, sep->GetValueFor(ATTR_NAME_UNIQUE_ID)));
    return failures.empty() ? Core::success() : Core::resultList(std::move(failures));
}

bool WriteFlashSEPFirmware::pauseController(Core::Device& device) const
{
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return true;
    DebugLog::write(kFlashLog, "Issuing pause background activity");
    const bool isPaused = pauseForFlash(*controller, disablesHotplugEvents(*this));
    DebugLog::write(kFlashLog, "Pause background activity completed");
    return isPaused;
}

} // namespace Operations
