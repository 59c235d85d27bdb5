#include "script/actioneers/configure/logical_drive_creation.h"

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/capabilities.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "operations/config/logical_drive/creation/request.h"
#include "operations/config/logical_drive/raid_layout.h"
#include "operations/config/logical_drive/sizing.h"
#include "operations/encryption/encryption.h"
#include "operations/info/array/extent_layout.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/rediscovery.h"
#include "script/actioneers/steps/array_steps.h"
#include "script/actioneers/steps/logical_drive_steps.h"
#include "script/support/capabilities/logical_drive.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/setting_steps.h"
#include "script/support/steps/step.h"
#include "script/switches.h"

#include <algorithm>
#include <cstdio>

using namespace Interface::Vocabulary;

namespace {

constexpr char kCacheSectors[] = "32";
/// By default a cache has a tenth of the size of the logical drive that it serves.
constexpr std::uint64_t kDataBlocksPerCacheBlock = 10;
/// In MiB. The smallest cache is a little under 16 GiB, and so a capture gives it a size that is too small.
constexpr char kSmallestCacheAsCaptured[] = "16383";
constexpr char kSmallestCache[] = "16384";

struct Refusal {
    CError::errorTypes code;
    std::string detail;
};

/// Asked for either value of the PLAINTEXT statement.
std::optional<Refusal> plaintextRefusal(const PlaintextState& controller, const std::string& plaintext)
{
    if (controller.isExpress)
        return Refusal{CError::PlaintextNotAllowed, ". Controller is in Express Local Encryption mode."};
    if (!controller.isLoggedIn)
        return Refusal{CError::EncryptionLoginFailed, ". Login is required to create plaintext volumes."};
    if (!controller.isSupported)
        return Refusal{CError::EncryptionNotSupported, "."};
    if (!controller.isEnabled)
        return Refusal{CError::EncryptionDisabled, "."};
    if (!controller.allowsPlaintext && plaintext == ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE)
        return Refusal{CError::PlaintextNotAllowed, "."};
    return std::nullopt;
}

bool reportPlaintextRefused(const PlaintextState& controller, const std::string& plaintext, CError& errors)
{
    // Express mode refuses either value, so where the reading could not tell it, neither is judged.
    if (!controller.isModeRead) {
        reportUnseen(errors);
        return true;
    }
    const std::optional<Refusal> refusal = plaintextRefusal(controller, plaintext);
    if (refusal)
        errors.addError(refusal->code, refusal->detail);
    return refusal.has_value();
}

/// The script's word, for a controller on which the cache is one of several ways to accelerate a logical drive.
std::string asLogicalDriveAccelerator(const std::string& accelerator)
{
    if (accelerator == ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED)
        return ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE;
    if (accelerator == ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED)
        return ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED;
    return accelerator;
}

const char* creationOperation(const LogicalDriveRequest& request)
{
    return request.isCaching ? OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE : OPERATION_WRITE_CREATE_LOGICAL_DRIVE;
}

CError::errorTypes creationFailureCode(const LogicalDriveRequest& request)
{
    return request.isCaching ? CError::CannotCreateCachingLogicalDrive : CError::CannotCreateLogicalDrive;
}

std::string volumeOf(const LogicalDriveRequest& request)
{
    return " Volume: " + request.number;
}

/// `fallback` must outlive the step.
Step creationStep(const LogicalDriveRequest& request, std::string_view reasonPrefix, const std::string& fallback)
{
    return {creationOperation(request), {creationFailureCode(request), {reasonPrefix, "", fallback}}};
}

/// Whether the array is on the SSD bypass path of a controller whose cache its logical drives may still use.
bool offersCacheBesideBypass(const Core::DevicePtr& array)
{
    return findCapability(getCapabilities(array, OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION),
                          ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED) != nullptr;
}

/// What the creation offers on an array of the options that a request may ask for.
struct OfferedOptions {
    bool cache = false;             ///< The controller cache for the new logical drive.
    bool acceleratorChoice = false; ///< A choice between the controller cache and the SSD bypass path.
    /// Null where it is not known, and its warning is not judged.
    std::optional<bool> rapidParity = false;
    std::optional<bool> optimization = false;

    static OfferedOptions of(const Core::CapabilityPtr& offered, const Core::Device& controller,
                             const std::string& raid)
    {
        return {.cache = findCapability(offered, ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED) !=
                         nullptr,
                .acceleratorChoice = findCapability(offered, ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                                                    ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE) != nullptr,
                .rapidParity = findCapability(findCapability(offered, ATTR_NAME_RAID, raid),
                                              ATTR_NAME_PARITY_INITIALIZATION_METHOD,
                                              ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID) != nullptr,
                .optimization = controller.IsAttributeTrue(ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED) &&
                                findCapability(offered, ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED,
                                               ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE)};
    }
};

/// The warnings of the options that a request asks for and the creation sends without, as it gives them before it
/// sends the request. `takesCacheBesideBypass` tells whether the cache is given to a logical drive on the SSD bypass
/// path that the offer leaves out; where that is not known, the cache's warning is not judged.
void warnOfOptionsNotOffered(const LogicalDriveRequest& request, const OfferedOptions& offered,
                             std::optional<bool> takesCacheBesideBypass, CError& errors)
{
    const auto warn = [&](CError::errorTypes code) { errors.addWarning(code, ", Logical Drive = " + request.number); };
    const std::string& accelerator = request.accelerator;
    if (takesCacheBesideBypass) {
        if (accelerator == ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS && !offered.acceleratorChoice)
            errors.addWarning(CError::CannotSetCacheModule,
                              ", SSD Fendrel is not supported on Logical Drive = " + request.number);
        else if (!accelerator.empty() && !offered.cache && !*takesCacheBesideBypass && !offered.acceleratorChoice &&
                 request.acceleration.empty())
            warn(CError::CannotSetCacheModule);
    }
    if (!request.parityInitialization.empty() && offered.rapidParity == false)
        warn(CError::RapidParityNotAvailable);
    if (!request.overprovisioning.empty() && offered.optimization == false)
        warn(CError::OverProvisioningNotSupported);
}

/// What the creation will offer on an array that is planned outside the tree, as far as the offer made there tells it:
/// the planned array shows neither the logical drives that it holds by then nor the abilities of its drives, which
/// `takesRapidParity` tells where it is known. Rapid parity initialisation, where the controller does not have the
/// enhanced kind, and the optimisation of the SSDs' provisioning are offered for the first logical drive of an array
/// alone.
OfferedOptions plannedOptions(const Core::CapabilityPtr& offered, const Core::Device& controller,
                              const std::string& raid, bool holdsLogicalDrives, std::optional<bool> takesRapidParity)
{
    OfferedOptions options = OfferedOptions::of(offered, controller, raid);
    const bool dependsOnArray = controller.IsAttributeTrue(ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED) &&
                                !controller.IsAttributeTrue(ATTR_NAME_ENHANCED_RPI_SUPPORTED);
    const bool levelTakesIt = Operations::RaidLayout{.level = raid}.takesRapidParityInitialization();
    if (dependsOnArray)
        options.rapidParity = holdsLogicalDrives || !levelTakesIt ? std::optional(false) : takesRapidParity;
    if (holdsLogicalDrives)
        options.optimization = false;
    return options;
}

std::string mebibytes(std::uint64_t blocks)
{
    return std::to_string(blocks / kBlocksPerMebibyte) + " MB";
}

/// The least whole number of megabytes that a script may ask for, where the least size is no whole number of them.
std::string mebibytesAtLeast(std::uint64_t blocks)
{
    return std::to_string(leastMebibytesHolding(blocks)) + " MB";
}

bool sizeIsPerVolume(const LogicalDriveRequest& request)
{
    return !asksForLargestSize(request.size);
}

bool refuseLayout(CError::errorTypes code, const std::string& requested, const LogicalDriveRequest& request,
                  CError& errors)
{
    errors.addError(code, "," + volumeOf(request) + ", Requested: " + requested);
    return false;
}

bool refuseRaid(const LogicalDriveRequest& request, CError& errors)
{
    return refuseLayout(CError::InvalidRaid, "RAID" + getRaidLevelText(request.raid), request, errors);
}

/// Fills in the defaults of a data logical drive's layout from what its creation offers, and finds the limits of its
/// size under that layout. False after a report.
bool settleDataLayout(const Core::CapabilityPtr& offered, LogicalDriveRequest& request, SizeLimits& limits,
                      CError& errors)
{
    std::string& raid = request.raid;
    if (raid.empty())
        raid = getDefaultRaidLevel(offered);
    if (!isRaidSupported(offered, raid))
        return refuseRaid(request, errors);

    const std::string& groups = request.parityGroups;
    if (!isValidParityGroups(offered, raid, groups))
        return refuseLayout(CError::InvalidParityGroups, groups, request, errors);

    std::string& stripe = request.stripeBlocks;
    if (stripe.empty())
        stripe = getDefaultStripeSize(offered, raid, groups);
    else if (!isValidStripeSize(offered, raid, groups, stripe))
        return refuseLayout(CError::InvalidStripSize, blocksToStripeSize(stripe), request, errors);

    std::string& sectors = request.sectors;
    if (sectors.empty())
        sectors = getDefaultSectors(offered, raid, groups, stripe);
    else if (!isValidSectors(offered, raid, groups, stripe, sectors))
        return refuseLayout(CError::InvalidSectors, sectors, request, errors);

    limits = getLogicalDriveLimits(offered, raid, groups, stripe, sectors);
    return true;
}

/// Limits of none are those of a level that is not offered.
bool offersLevel(const SizeLimits& limits)
{
    return parseSize(limits.minimum) != 0 || parseSize(limits.maximum) != 0;
}

/// The size of each logical drive in blocks, within the limits; nothing after a report.
std::optional<std::uint64_t> settleSize(const LogicalDriveRequest& request, const SizeLimits& limits, CError& errors)
{
    const std::uint64_t minimum = parseSize(limits.minimum);
    const std::uint64_t maximum = parseSize(limits.maximum);
    if (!offersLevel(limits)) {
        refuseRaid(request, errors);
        return std::nullopt;
    }

    // A size that does not begin with a number would be read as 0 megabytes, or as more than any drive holds, neither
    // of which the user asked for.
    if (request.sizeBlocks.empty() && !asksForLargestSize(request.size) &&
        !readsAsSize(request.size, kBlocksPerMebibyte)) {
        errors.addError(CError::InvalidSize, volumeOf(request) + ", Requested: \"SIZE=" + request.size + "\", Min: " +
                                                 mebibytesAtLeast(minimum) + ", Max: " + mebibytes(maximum));
        return std::nullopt;
    }
    const std::uint64_t blocks = getRequestedSizeBlocks(request.size, request.sizeBlocks, limits.maximum);
    const std::uint64_t total = sizeIsPerVolume(request) ? multiplySize(blocks, request.count) : blocks;
    if (minimum <= blocks && total <= maximum)
        return blocks;
    errors.addError(CError::InvalidSize, volumeOf(request) + ", Requested: " + mebibytes(blocks) +
                                             ", Min: " + mebibytesAtLeast(minimum) + ", Max: " + mebibytes(maximum));
    return std::nullopt;
}

/// Fills in the defaults of a cache volume's layout and size from what its creation offers on the logical drive that it
/// caches, of `cachedBlocks`, and finds the limits of its size.
void settleCacheLayout(const Core::CapabilityPtr& offered, std::uint64_t cachedBlocks, LogicalDriveRequest& request,
                       SizeLimits& limits)
{
    if (request.raid.empty())
        request.raid = ATTR_VALUE_RAID_0;
    request.sectors = kCacheSectors;
    limits = getRaidSizeRange(offered, request.raid);

    if (request.size == kSmallestCacheAsCaptured)
        request.size = kSmallestCache;
    if (request.size.empty() && request.sizeBlocks.empty()) {
        const std::uint64_t share = cachedBlocks / kDataBlocksPerCacheBlock;
        request.sizeBlocks =
            std::to_string(std::max(parseSize(limits.minimum), std::min(parseSize(limits.maximum), share)));
    }
}

/// Fills in the defaults of one request as it goes. Nothing is sent before the whole request has been found sound.
class Creation {
public:
    Creation(const Core::DevicePtr& array, LogicalDriveRequest request, CError& errors)
        : m_array(array), m_controller(array->GetParent()), m_request(std::move(request)), m_errors(errors)
    {}

    bool run();

private:
    std::string volume() const { return volumeOf(m_request); }

    bool findOperation();
    bool checkOffers(const Core::DevicePtr& device, std::string_view reasonPrefix);

    /// False after a report; a new array is dropped again then.
    bool settleLayout();
    /// Reports the failure and gives false; a new array that holds no logical drive is dropped again.
    /// As abandon, where the failure has been reported.
    bool abandon();

    void addLayoutArguments();
    /// False, after a report, where the array could not be read again: its free space would be taken for none.
    bool addOptions();
    /// Whether the cache is given beside the SSD bypass path, which the offer leaves out.
    bool addAccelerator(const OfferedOptions& offered);
    void addOption(const char* argument, const std::string& value, bool isOffered);
    bool addPlaintext();

    bool perform();
    void checkCaching(const std::string& driveNumber);
    bool accelerate(const std::string& driveNumber);

    const Core::DevicePtr m_array;
    const Core::DevicePtr m_controller;
    LogicalDriveRequest m_request;
    CError& m_errors;

    Core::OperationPtr m_operation;
    Core::DevicePtr m_cachedDrive;
    SizeLimits m_limits;
    std::uint64_t m_blocks = 0;
    Step::Arguments m_arguments;
    bool m_asksForCache = false;
};

bool Creation::run()
{
    if (!findOperation())
        return false;

    if (!settleLayout())
        return false;

    addLayoutArguments();
    return addOptions() && addPlaintext() && perform();
}

bool Creation::findOperation()
{
    if (!checkOffers(m_array, ""))
        return false;
    m_operation = m_array->GetOperation(creationOperation(m_request));
    if (!m_request.isCaching)
        return true;

    if (!rediscover(m_controller, m_errors))
        return false;
    m_cachedDrive = Core::findDescendant(m_controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                         {{ATTR_NAME_DRIVE_NUMBER, toZeroBasedText(m_request.cachedDrive)}});
    return checkOffers(m_cachedDrive, ", ");
}

/// The reason that is reported is always the array's.
bool Creation::checkOffers(const Core::DevicePtr& device, std::string_view reasonPrefix)
{
    const std::string fallback = volume();
    return creationStep(m_request, reasonPrefix, fallback).checkAvailable(device, m_errors, m_array);
}

bool Creation::settleLayout()
{
    const Core::CapabilityPtr offered = getCapabilities(m_array, m_operation);
    preferRaid10(offered, m_request.raid);
    if (m_request.isCaching)
        settleCacheLayout(getCapabilities(m_cachedDrive, m_operation),
                          m_cachedDrive->GetNumber(ATTR_NAME_USEABLE_BLOCKS), m_request, m_limits);
    else if (!settleDataLayout(offered, m_request, m_limits, m_errors)) {
        deleteArrayIfEmpty(m_array, m_errors);
        return false;
    }

    const std::optional<std::uint64_t> blocks = settleSize(m_request, m_limits, m_errors);
    if (!blocks)
        deleteArrayIfEmpty(m_array, m_errors);
    m_blocks = blocks.value_or(0);
    return blocks.has_value();
}

bool Creation::abandon()
{
    deleteArrayIfEmpty(m_array, m_errors);
    return false;
}

void Creation::addLayoutArguments()
{
    m_arguments = {
        {ATTR_NAME_RAID, m_request.raid},
        {ATTR_NAME_PARITY_GROUP_COUNT, m_request.parityGroups},
        {ATTR_NAME_STRIPE_SIZE, m_request.stripeBlocks},
        {ATTR_NAME_SECTORS, m_request.sectors},
        {ATTR_NAME_USEABLE_BLOCKS, std::to_string(m_blocks)},
        {ATTR_NAME_USEABLE_BLOCKS_MODIFIER, sizeIsPerVolume(m_request) ? ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME
                                                                       : ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_TOTAL},
        {ATTR_NAME_VOLUMES_TO_CREATE, std::to_string(m_request.count)},
        {ATTR_NAME_AUTO_REENUMERATE, Operations::kReenumerateYes},
    };
    if (m_request.isCaching) {
        m_arguments.push_back({ATTR_NAME_PRIMARY_LUN_TO_CACHE, m_cachedDrive->GetValueFor(ATTR_NAME_UNIQUE_ID)});
        m_arguments.push_back({ATTR_NAME_CACHE_WRITE_POLICY, m_request.cacheWritePolicy});
    }
}

bool Creation::addOptions()
{
    if (!reread(m_array, m_errors) || !checkTransformingStateSeen(m_array, m_errors))
        return false;
    const OfferedOptions offered =
        OfferedOptions::of(getCapabilities(m_array, m_operation), *m_controller, m_request.raid);
    const bool takesCacheBesideBypass = addAccelerator(offered);
    addOption(ATTR_NAME_PARITY_INITIALIZATION_METHOD, m_request.parityInitialization, *offered.rapidParity);
    addOption(ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED, m_request.overprovisioning, *offered.optimization);
    warnOfOptionsNotOffered(m_request, offered, takesCacheBesideBypass, m_errors);
    return true;
}

/// The argument is passed even when it is empty: that turns the cache on, while its absence turns it off.
///
/// An array on the SSD bypass path offers no cache to its new logical drives, and once such a drive is made without
/// it, the cache cannot be given to it: a Caching statement for it is passed to the creation, which alone can.
bool Creation::addAccelerator(const OfferedOptions& offered)
{
    const std::string& accelerator = m_request.accelerator;
    const bool takesCacheBesideBypass = !offered.cache && !accelerator.empty() && offersCacheBesideBypass(m_array);
    // An array that its section asked off the bypass path, and that is still on it here, lost the cache that its new
    // logical drive would have been given: the mode is set again after the creation, the cache is not.
    const bool missesCacheOffBypass = !offered.cache && accelerator.empty() &&
                                      m_request.acceleration == ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT &&
                                      offersCacheBesideBypass(m_array);
    m_asksForCache = (offered.cache || takesCacheBesideBypass || missesCacheOffBypass) &&
                     accelerator != ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED;
    if (offered.cache || takesCacheBesideBypass)
        m_arguments.push_back({ATTR_NAME_ARRAY_ACCELERATOR, accelerator});
    else if (offered.acceleratorChoice)
        m_arguments.push_back({ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, asLogicalDriveAccelerator(accelerator)});
    return takesCacheBesideBypass;
}

void Creation::addOption(const char* argument, const std::string& value, bool isOffered)
{
    if (!value.empty() && isOffered)
        m_arguments.push_back({argument, value});
}

bool Creation::addPlaintext()
{
    if (m_request.plaintext.empty())
        return true;
    if (reportPlaintextRefused(PlaintextState::of(*m_controller), m_request.plaintext, m_errors))
        return false;
    m_arguments.push_back({ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME, m_request.plaintext});
    return true;
}

bool Creation::perform()
{
    for (const auto& argument : m_arguments)
        m_operation->addArgument(argument);
    const Core::OperationReturn result = m_array->PerformOperation(m_operation);
    if (!result) {
        reportLogicalDriveFailed(m_request, result, m_errors);
        return abandon();
    }

    const std::string driveNumber = result.GetValueFor(ATTR_NAME_DRIVE_NUMBER);
    if (!rediscover(m_controller, m_errors))
        return false;
    if (m_request.acceleration.empty() || m_request.accelerator.empty())
        checkCaching(driveNumber);
    return m_request.acceleration.empty() || accelerate(driveNumber);
}

/// The first logical drive of a controller brings back the controller's cache settings from what a reading after the
/// creation found. A reading that failed there leaves the cache off, and the creation still succeeds. A logical drive
/// that a Caching statement does not name ends the same way where its array was still on the bypass path when it was
/// made; the warning names it, so that a run does not end as if it had the cache.
void Creation::checkCaching(const std::string& driveNumber)
{
    const Core::DevicePtr created = findLogicalDriveByNumber(m_array, driveNumber);
    if (m_asksForCache && created &&
        created->HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED))
        m_errors.addWarning(CError::CannotSetCacheModule, ", Logical Drive = " + toOneBasedText(driveNumber));
}

/// While the array's own acceleration is on, a logical drive cannot have the cache, so that is set last.
///
/// The array section has set its mode before its first logical drive. Set again on an array that is off the bypass
/// path already, the mode would turn the cache of every logical drive of the array off, those made before included.
bool Creation::accelerate(const std::string& driveNumber)
{
    const bool isInMode = m_request.acceleration == ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT &&
                          m_array->HasAttributeValue(ATTR_NAME_ACCELERATION_MODE, m_request.acceleration);
    if (!isInMode)
        setLogicalDriveAcceleration(m_array, m_request.acceleration, m_errors);
    if (m_request.accelerator.empty())
        return true;
    if (!rediscover(m_controller, m_errors))
        return false;

    if (const Core::DevicePtr created = findLogicalDriveByNumber(m_array, driveNumber))
        return applyArrayAccelerator(m_controller, created, m_request.accelerator, m_errors);
    m_errors.addWarning(CError::CannotSetCacheModule, ", Logical Drive = " + toOneBasedText(driveNumber));
    return true;
}

Operations::RaidLayout settledLayout(const Schema::Array& array, const LogicalDriveRequest& request)
{
    return {.level = request.raid,
            .driveCount = static_cast<std::uint16_t>(array.GetDataDriveMap().count()),
            .parityGroups = static_cast<std::uint8_t>(parseSize(request.parityGroups))};
}

/// Where the creation puts the logical drives of a request whose layout and size are settled, behind those of the
/// array; nothing after the report of a creation that stops before the last.
std::optional<PlacedVolumes> placeSettled(const Schema::Array& array, const Operations::RaidLayout& layout,
                                          std::uint16_t stripeSize, std::uint64_t blocks,
                                          const LogicalDriveRequest& request, CError& errors)
{
    const Operations::VolumePlan plan{.layout = layout,
                                      .stripeSize = stripeSize,
                                      .sectorsPerTrack = static_cast<std::uint8_t>(parseSize(request.sectors)),
                                      .blocksPerVolume = Operations::CreationRequest::blocksOfEachVolume(
                                          blocks, request.count, sizeIsPerVolume(request)),
                                      .volumeCount = request.count};
    std::optional<std::vector<Operations::VolumeExtent>> extents = Operations::placeVolumes(array, plan);
    if (!extents) {
        const Core::OperationReturn stopped =
            Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_ALL_VOLUMES_CREATED);
        errors.addError(creationFailureCode(request), getFailureReasonText({", ", "", volumeOf(request)}, stopped));
        return std::nullopt;
    }
    return PlacedVolumes{.blocks = Operations::madeVolumeBlocks(plan.blocksPerVolume, plan.sectorsPerTrack,
                                                                Operations::blockSizeOf(array)),
                         .extents = std::move(*extents),
                         .raid = request.raid,
                         .driveCount = layout.driveCount,
                         .parityGroups = layout.parityGroups,
                         .stripeSize = stripeSize};
}

/// Where the cache volumes of a request whose layout and size are settled lie on the caching array, for a level whose
/// strip the controller proposes when it makes them: that is one of the strips that it takes at that level. Where every
/// such strip puts the end of the last one at the same aligned block, so that the room behind them is known, their
/// place under the first; otherwise their place under the strip that puts that end last, marked as the least room that
/// they leave. Nothing where some strip leaves no place for them, which the creation then reports as its controller
/// finds it.
std::optional<PlacedVolumes> placeUnderEveryStripe(const Schema::Array& caching, const Operations::RaidLayout& layout,
                                                   std::uint64_t blocks, const LogicalDriveRequest& request,
                                                   Core::Device& controller, CError& errors)
{
    const std::shared_ptr<const Core::Capability> levels = Operations::supportedRaidLevels(controller);
    const Core::CapabilityPtr level = levels ? levels->findInstance(layout.level) : nullptr;
    const Core::CapabilityPtr stripes = level ? level->findClass(ATTR_NAME_STRIPE_SIZE) : nullptr;
    if (!stripes)
        return std::nullopt;
    const CError::Trial unreported(errors);
    const auto endOf = [&](const std::vector<Operations::VolumeExtent>& extents) {
        Operations::ExtentLayout placed(caching.GetNumber<std::uint16_t>(ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE),
                                        caching.GetNumber(ATTR_NAME_ALIGNMENT_SIZE));
        std::uint16_t number = 0;
        for (const Operations::VolumeExtent& extent : extents)
            placed.add(number++, extent.offset, extent.blocksPerDrive, extent.alignmentExponent);
        return placed.nextDataOffset();
    };
    std::optional<PlacedVolumes> first;
    std::optional<PlacedVolumes> last; // the one whose end lies furthest
    bool isApart = false;
    for (const std::string& stripe : stripes->instanceValues()) {
        std::optional<PlacedVolumes> placed =
            placeSettled(caching, layout, static_cast<std::uint16_t>(parseSize(stripe)), blocks, request, errors);
        if (!placed)
            return std::nullopt;
        isApart |= first && endOf(placed->extents) != endOf(first->extents);
        if (!last || endOf(placed->extents) > endOf(last->extents))
            last = *placed;
        if (!first)
            first = std::move(placed);
    }
    if (isApart)
        last->isLeastRoom = true;
    return isApart ? last : first;
}

} // namespace

PlaintextState PlaintextState::of(const Core::Device& controller)
{
    return {.isExpress = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE),
            .isModeRead = !controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED) ||
                          controller.HasAttribute(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE),
            .isSetUp = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET),
            // A return to the factory state of another controller ends the login, and leaves the status shown.
            .isLoggedIn = controller.HasAnyAttributeValue(
                              ATTR_NAME_ENCRYPTION_LOGIN_STATUS,
                              {ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO, ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER}) &&
                          Encryption::holdsLogin(controller),
            .isSupported = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_SUPPORTED),
            .isEnabled = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED),
            .allowsPlaintext = controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED)};
}

bool checkPlaintext(const PlaintextState& controller, const LogicalDriveRequest& request, CError& errors)
{
    return request.plaintext.empty() || !reportPlaintextRefused(controller, request.plaintext, errors);
}

void reportLogicalDriveFailed(const LogicalDriveRequest& request, const Core::OperationReturn& result, CError& errors)
{
    if (!reportFailedRead(result, errors))
        errors.addError(creationFailureCode(request), getFailureReasonText({", ", "", volumeOf(request)}, result));
}

void reportLogicalDriveRefused(const LogicalDriveRequest& request, const std::string* reason, CError& errors)
{
    const std::string fallback = volumeOf(request);
    creationStep(request, "", fallback).reportUnavailable(reason, errors);
}

namespace {

/// What the creation offers for a data logical drive on an array that is planned: `request` gets the layout that it
/// settles on, `limits` the limits of the size under it. Null after a report.
Core::CapabilityPtr settlePlannedLayout(Schema::Array& planned, Schema::ArrayController& controller,
                                        LogicalDriveRequest& request, SizeLimits& limits, CError& errors)
{
    const auto offered = std::make_shared<Core::Capability>();
    Operations::describeCreationArguments(planned, controller, *offered);
    preferRaid10(offered, request.raid);
    return settleDataLayout(offered, request, limits, errors) ? offered : nullptr;
}

} // namespace

std::optional<OfferedSizes> checkOfferedSizes(Schema::Array& planned, Schema::ArrayController& controller,
                                              LogicalDriveRequest request, CError& errors)
{
    SizeLimits limits;
    if (!settlePlannedLayout(planned, controller, request, limits, errors))
        return std::nullopt;
    if (!offersLevel(limits)) {
        refuseRaid(request, errors);
        return std::nullopt;
    }
    return OfferedSizes{.minimum = parseSize(limits.minimum), .maximum = parseSize(limits.maximum)};
}

std::optional<PlacedVolumes> checkLogicalDriveLayout(Schema::Array& planned, Schema::ArrayController& controller,
                                                     LogicalDriveRequest request, CError& errors,
                                                     bool holdsLogicalDrives, std::optional<bool> takesRapidParity,
                                                     std::optional<std::uint16_t> existingLogicalDrives)
{
    SizeLimits limits;
    const Core::CapabilityPtr offered = settlePlannedLayout(planned, controller, request, limits, errors);
    if (!offered)
        return std::nullopt;
    const std::optional<std::uint64_t> blocks = settleSize(request, limits, errors);
    if (!blocks)
        return std::nullopt;
    // Only an array on the SSD bypass path gives its logical drives the cache beside it, and the planned array does not
    // show the mode that the section sets on it before its logical drives.
    const bool knowsBypass = request.acceleration.empty() && !planned.IsAcceleratedIOPath();
    warnOfOptionsNotOffered(request,
                            plannedOptions(offered, controller, request.raid, holdsLogicalDrives, takesRapidParity),
                            knowsBypass ? std::optional(false) : std::nullopt, errors);

    // The creation counts the volumes before it places them: a repeat may ask for more than the controller takes.
    if (existingLogicalDrives) {
        const Core::OperationReturn count =
            Operations::CreationRequest::checkVolumeCount(controller, *existingLogicalDrives, request.count);
        if (!count) {
            errors.addError(creationFailureCode(request), getFailureReasonText({", ", "", volumeOf(request)}, count));
            return std::nullopt;
        }
    }

    // The settled values are those that the offer holds, and so numbers that fit.
    return placeSettled(planned, settledLayout(planned, request),
                        static_cast<std::uint16_t>(parseSize(request.stripeBlocks)), *blocks, request, errors);
}

void reportCacheRoomUnknown(const LogicalDriveRequest& request, CError& errors)
{
    errors.addError(CError::InvalidSize,
                    volumeOf(request) +
                        ". The room that the caching logical drives before it leave on the caching array turns on the "
                        "strip that the controller chooses for them as it makes them, and under some of those strips "
                        "this size does not fit: -reset does not clear the controller for what only the controller "
                        "can tell. Give a size that fits under every strip, or make the caching logical drives "
                        "without -reset.");
}

std::optional<OfferedSizes> offeredCacheSizes(const Core::CapabilityPtr& offered, std::uint64_t cachedBlocks,
                                              LogicalDriveRequest request)
{
    SizeLimits limits;
    settleCacheLayout(offered, cachedBlocks, request, limits);
    if (!offersLevel(limits))
        return std::nullopt;
    return OfferedSizes{.minimum = parseSize(limits.minimum), .maximum = parseSize(limits.maximum)};
}

bool checkCachingLogicalDriveLayout(const Core::CapabilityPtr& offered, std::uint64_t cachedBlocks,
                                    LogicalDriveRequest request, const Schema::Array* caching, bool hasSizeAtMost,
                                    Core::Device& controller, std::optional<PlacedVolumes>& placed, CError& errors)
{
    SizeLimits limits;
    settleCacheLayout(offered, cachedBlocks, request, limits);
    if (!caching && !hasSizeAtMost && offersLevel(limits))
        return true;
    const std::optional<std::uint64_t> blocks = settleSize(request, limits, errors);
    if (!blocks || !caching)
        return blocks.has_value();

    // Where the strip of a level is the controller's own choice, so is where the volumes lie.
    const Operations::RaidLayout layout = settledLayout(*caching, request);
    const std::optional<std::uint16_t> stripe = Operations::cacheStripeSize(layout, controller);
    if (!stripe) {
        placed = placeUnderEveryStripe(*caching, layout, *blocks, request, controller, errors);
        return true;
    }
    placed = placeSettled(*caching, layout, *stripe, *blocks, request, errors);
    return placed.has_value();
}

bool createLogicalDrive(const Core::DevicePtr& array, const LogicalDriveRequest& request, CError& errors)
{
    if (DODEBUGOUT)
        std::printf("Create logical volume %s... size %s, sizeblocks %s\n", request.number.c_str(),
                    request.size.c_str(), request.sizeBlocks.c_str());
    return Creation(array, request, errors).run();
}
