#include "operations/config/logical_drive/creation/configuration.h"

#include "commands/drive_maps.h"
#include "commands/payloads/logical_drive_flags.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/array.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using namespace LogicalDriveFlag;
using Configuration = Schema::LogicalDrive::Configuration;

namespace {

/// The more data drives, the smaller the strip: a cache volume should write whole stripes.
std::uint16_t raid5CacheStripeSize(const RaidLayout& layout, const Core::Device& controller)
{
    constexpr std::uint64_t kLargestBudget = 32;
    const std::uint64_t budget =
        std::min(controller.GetNumber(ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE) / 2, kLargestBudget);

    std::uint16_t halfStrip = 8;
    while (std::uint64_t{halfStrip} * layout.dataDriveCount() <= budget)
        halfStrip *= 2;
    return 2 * halfStrip;
}

/// A cache volume of a level without a rule keeps what the controller proposes.
void applyStripeSize(LOGICAL_DRIVE_CONFIG& config, const CreationRequest& request, const Core::Device& controller)
{
    if (!request.isCache())
        config.wDistribution = request.stripeSize;
    else if (const std::optional<std::uint16_t> stripe = cacheStripeSize(request.layout, controller))
        config.wDistribution = *stripe;
}

void applyParityLayout(LOGICAL_DRIVE_CONFIG& config, const CreationRequest& request)
{
    config.bParityDistributionMode = parityDistributionCode();
    config.bParityShiftFactor = parityShiftCode();
    if (Schema::capabilityMask().m_EnableExperimental && request.layout.hasParity()) {
        config.bParityDistributionMode =
            parityDistributionCode(request.arguments.GetValueFor(ATTR_NAME_PARITY_DISTRIBUTION));
        config.bParityShiftFactor = parityShiftCode(request.arguments.GetValueFor(ATTR_NAME_PARITY_SHIFT));
    }
}

void applyVisibility(LOGICAL_DRIVE_CONFIG& config, const CreationRequest& request)
{
    if (request.isCache() || request.arguments.IsAttributeFalse(ATTR_NAME_VOLUME_VISIBLE))
        assign(config.bBIOSDisableFlag, kHidden, true);
    else if (request.arguments.IsAttributeTrue(ATTR_NAME_VOLUME_VISIBLE))
        assign(config.bBIOSDisableFlag, kHidden, false);
}

void applyInitialization(LOGICAL_DRIVE_CONFIG& config, const CreationRequest& request, const Schema::Array& array,
                         const Core::Device& controller)
{
    const Core::AttributeSource& arguments = request.arguments;
    if (arguments.HasAttributeValue(ATTR_NAME_PARITY_INITIALIZATION_METHOD,
                                    ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID))
        config.bFastParityInitialization |= kRapidParityInit;

    // The plain kind of rapid initialisation needs the array to itself.
    if (request.volumeCount > 1 && !controller.IsAttributeTrue(ATTR_NAME_ENHANCED_RPI_SUPPORTED))
        config.bFastParityInitialization = 0;

    if (isOverProvisioningApplicable(array, controller) &&
        arguments.HasAttribute(ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED)) {
        assign(config.bFastParityInitialization, kOverProvisioning,
               arguments.IsAttributeTrue(ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED));
    }
}

bool applyDataDrives(Configuration& configuration, const Schema::Array& array,
                     const Schema::ArrayController& controller)
{
    configuration->wAssignedDrives = static_cast<std::uint16_t>(array.GetDataDriveMap().count());
    if (controller.IsExtendedDriveMapSupported())
        configuration->wOffsetToExtendedPhysicalDriveOrderList = 0;
    return DataDriveMap(array.GetDataDriveMap(), controller).writeTo(configuration);
}

bool applySpares(Configuration& configuration, const Schema::Array& array, const Schema::ArrayController& controller)
{
    if (controller.IsAttributeTrue(ATTR_NAME_ROAMING_SPARES_SUPPORTED) &&
        array.GetSpareRebuildMode() == Schema::SpareRebuildMode::Roaming)
        configuration->bMoreUnitFlags |= kRoamingSpares;
    return SpareDriveMap(array.GetSpareDriveMap(), controller).writeTo(configuration);
}

/// The alignment is stated as a power of two, and not at all for a volume at the start of its drives.
bool applyDataOffset(Configuration& configuration, const Schema::Array& array)
{
    const std::uint64_t offset = array.GetNumber(ATTR_NAME_NEXT_DATA_OFFSET);
    configuration->bLogicalDriveAlignment = alignmentExponentAt(array, offset);
    return Schema::LogicalDrive::SetDataOffset(array, configuration, offset);
}

} // namespace

std::optional<std::uint16_t> cacheStripeSize(const RaidLayout& layout, const Core::Device& controller)
{
    if (layout.level == ATTR_VALUE_RAID_5)
        return raid5CacheStripeSize(layout, controller);
    if (!layout.hasParity() && layout.level != ATTR_VALUE_RAID_10ADM)
        return kCacheStripeSize;
    return std::nullopt;
}

bool assignsSpares(const Core::Device& controller, std::string_view raidLevel)
{
    return raidLevel != ATTR_VALUE_RAID_0 || rebuildsPredictively(controller);
}

bool fillConfiguration(Configuration& configuration, const CreationRequest& request, const Schema::Array& array,
                       const Schema::ArrayController& controller)
{
    LOGICAL_DRIVE_CONFIG& config = *configuration;
    config.wCPCPort = kCPCPort;
    config.bDriveTypeMixFlag = 0;
    config.wBlockSize = blockSizeOf(array);
    config.wPhysicalDrives = controller.GetNumber(ATTR_NAME_PHYSICAL_DRIVE_COUNT, config.wPhysicalDrives.value());
    if (request.isCache())
        config.bLogicalDriveProperty |= kCacheVolume;
    if (isArrayAcceleratedIoPath(array))
        config.bMoreUnitFlags |= kAcceleratedIOPath;

    applyRaidLevel(config, request.layout);
    applyStripeSize(config, request, controller);
    applyParityLayout(config, request);
    applyVolumeSize(config, request.blocksPerVolume, request.sectorsPerTrack);
    applyVisibility(config, request);
    applyInitialization(config, request, array, controller);

    if (assignsSpares(controller, request.layout.level) && !applySpares(configuration, array, controller))
        return false;
    return applyDataDrives(configuration, array, controller) && applyDataOffset(configuration, array);
}

} // namespace Operations
