#include "script/actioneers/configure/cleared_controller.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "core/filter.h"
#include "interface/vocabulary.h"
#include "operations/config/array/create_array.h"
#include "operations/config/array/drive_rules.h"
#include "operations/config/array/drive_selection.h"
#include "operations/config/cache/accelerator_map.h"
#include "operations/config/cache/cache_roles.h"
#include "operations/config/cache/logical_drive_acceleration.h"
#include "operations/config/cache/ssd/cache_volume_arguments.h"
#include "operations/config/cache/ssd/cacheable_volumes.h"
#include "operations/config/cache/ssd/create_caching_logical_drive.h"
#include "operations/config/clearing/clear_configuration.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/logical_drive/creation/cache_pairing.h"
#include "operations/info/array/read_array_info.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "operations/registry/filters/creation_filters.h"
#include "operations/registry/filters/drive_type_filters.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "script/actioneers/configure/logical_drive_creation.h"
#include "script/actioneers/controller/preparation.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

/// A drive in HBA mode belongs to no array, and the clearing leaves it so.
bool isFreedByClearing(const Core::Device& drive)
{
    return drive.HasAnyAttributeValue(ATTR_NAME_DRIVE_TYPE, {ATTR_VALUE_DRIVE_TYPE_UNASSIGNED,
                                                             ATTR_VALUE_DRIVE_TYPE_DATA, ATTR_VALUE_DRIVE_TYPE_SPARE});
}

} // namespace

ClearedController::ClearedController(const Core::DevicePtr& controller)
    : m_controller(controller), m_cachingMemory(Operations::CachingMemory::afterClearing(*controller)),
      m_leastCachingMemory(m_cachingMemory), m_plaintextState(PlaintextState::of(*controller))
{
    m_drives = Core::findDescendants(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    if (controller->HasAttribute(ATTR_NAME_PREDICTIVE_SPARE_REBUILD))
        m_readSpareActivation = controller->GetValueFor(ATTR_NAME_PREDICTIVE_SPARE_REBUILD);
    forgetConfiguration();
    // A controller without logical drives is not cleared, and keeps its mode. The tree has no write operations yet.
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (arrayController && Operations::WriteClearConfiguration().availability(*arrayController))
        setPredictiveSpareRebuild(false);
}

void ClearedController::clearConfiguration()
{
    // As on the controller itself, a clearing finds nothing to do where the script has made no logical drive.
    if (m_logicalDriveCount == 0)
        return;
    forgetConfiguration();
    setPredictiveSpareRebuild(false);
}

void ClearedController::forgetConfiguration()
{
    m_unassigned.clear();
    for (const Core::DevicePtr& drive : m_drives) {
        if (isFreedByClearing(*drive))
            m_unassigned.push_back(drive);
    }
    m_arrays.clear();
    m_logicalDriveCount = 0;
    m_holdsEncrypted = false;
    m_cachingArray.reset();
    m_dataDrives.clear();
    m_spareModes.clear();
    m_spares.clear();
    m_plannedArrays.clear();
    m_cachingMemory = Operations::CachingMemory::afterClearing(*m_controller);
    m_plannedCachingArray.reset();
    m_cachingDrives.clear();
    m_cacheVolumes.clear();
    m_isCachingRoomKnown = true;
    m_leastRoomCachingArray.reset();
    m_leastRoomCacheVolumes.clear();
    m_leastCachingMemory = m_cachingMemory;
    m_isLeastCachingRoomKnown = true;
    m_logicalDrives.clear();
    m_isSizeKnown.clear();
    m_isUntransformable.clear();
}

ClearedController::~ClearedController()
{
    if (m_readSpareActivation)
        m_controller->SetAttribute(ATTR_NAME_PREDICTIVE_SPARE_REBUILD, *m_readSpareActivation);
    else
        m_controller->RemoveAttribute(ATTR_NAME_PREDICTIVE_SPARE_REBUILD);
}

void ClearedController::setPredictiveSpareRebuild(bool isOn)
{
    if (m_controller->IsAttributeTrue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED))
        m_controller->SetAttribute(ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                   isOn ? ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED
                                        : ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED);
}

RebuiltController ClearedController::rebuilt() const
{
    const auto isCaching = [](const auto& drive) { return Operations::isCachingLogicalDrive(*drive); };
    const auto isCacheable = [](const auto& drive) { return Operations::isCacheableLogicalDrive(*drive); };
    return {.hasLogicalDrives = m_logicalDriveCount != 0,
            .cachesOnSsd = m_cachingArray.has_value(),
            .logicalDriveNumbers = numbersInTurn(m_logicalDriveCount),
            .hasCachingLogicalDrives = std::ranges::any_of(m_logicalDrives, isCaching),
            .hasCacheableDrive = std::ranges::any_of(m_logicalDrives, isCacheable)};
}

std::optional<std::size_t> ClearedController::findArray(const std::string& id) const
{
    const int index = arrayIdToIndex(id);
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrays.size())
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

LogicalDriveNumbering ClearedController::numberingOf(std::size_t array) const
{
    return {.arrayNumbers = m_arrays.at(array), .controllerCount = m_logicalDriveCount};
}

std::string ClearedController::newArrayRefusal(bool isCaching) const
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    if (!controller)
        return "";
    const auto isUsable = [&](const Core::DevicePtr& drive) { return isHealthyForNewArray(*drive, *controller); };
    if (isCaching) {
        const bool hasFreeSsd = std::ranges::any_of(m_unassigned, [&](const Core::DevicePtr& drive) {
            return Operations::canJoinNewArray(*drive, *controller, Operations::ArrayPurpose::Caching);
        });
        if (const Core::FilterReturn caching =
                Operations::judgeNewCachingArray(*controller, m_cachingMemory, m_cachingArray.has_value(), hasFreeSsd);
            !caching)
            return caching.GetUnavailableReason();
    }
    if (m_isHbaModeShown)
        return ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE;
    if (const Core::FilterReturn state = judgeNewArrayState(*m_controller); !state)
        return state.GetUnavailableReason();
    const bool hasUsableDrive = std::ranges::any_of(m_unassigned, isUsable);
    return std::string(::newArrayRefusal(*controller, m_arrays.size(), m_logicalDriveCount, hasUsableDrive));
}

std::size_t ClearedController::addArray(const Core::DeviceList& drives, bool isCaching)
{
    takeDrives(drives);
    m_dataDrives.push_back(drives);
    m_arrays.emplace_back();
    if (isCaching)
        m_cachingArray = m_arrays.size() - 1;
    return m_arrays.size() - 1;
}

void ClearedController::addRaid0Arrays(const Core::DeviceList& drives, CError& errors)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    for (const Core::DevicePtr& drive : drives) {
        const std::size_t array = addArray({drive});
        planLayout(array, {drive}, "");
        std::optional<PlacedVolumes> placed;
        if (Schema::Array* planned = plannedLayout(array); planned && controller) {
            const CError::Trial trial(errors);
            placed = checkLogicalDriveLayout(*planned, *controller, {.raid = ATTR_VALUE_RAID_0}, errors);
        }
        addLogicalDrives(array, 1, placed ? placed->extents : std::vector<Operations::VolumeExtent>());
    }
}

/// On a cleared controller, the logical drives are numbered in the order in which they are made.
void ClearedController::addLogicalDrives(std::size_t array, std::uint16_t count,
                                         std::span<const Operations::VolumeExtent> volumes)
{
    for (std::uint16_t made = 0; made < count; ++made) {
        // As a reading of the controller shows a data logical drive that it has just made.
        auto drive = std::make_shared<Schema::LogicalDrive>(m_logicalDriveCount, "");
        drive->SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
        drive->SetAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
        drive->SetAttribute(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE);
        m_logicalDrives.push_back(std::move(drive));
        m_isSizeKnown.push_back(false);
        m_isUntransformable.push_back(false);
        LogicalDriveNumbering numbering = numberingOf(array);
        numbering.addNext();
        m_arrays.at(array) = std::move(numbering.arrayNumbers);
        m_logicalDriveCount = numbering.controllerCount;
    }

    const auto planned = m_plannedArrays.find(array);
    if (planned == m_plannedArrays.end() || volumes.empty())
        return;
    PlannedLayout& layout = planned->second;
    layout.volumes.insert(layout.volumes.end(), volumes.begin(), volumes.end());
    Operations::ReadArrayInfo::describePlanned(*layout.array, layout.dataDrives, layout.volumes);
}

void ClearedController::takeDrives(const Core::DeviceList& drives)
{
    for (const Core::DevicePtr& drive : drives)
        m_unassigned.remove(drive);
}

namespace {

Operations::PhysicalDrives physicalDrives(const Core::DeviceList& drives)
{
    return Core::ofClass<Schema::PhysicalDrive>(drives);
}

} // namespace

bool ClearedController::takesForNewArray(const Core::DeviceList& drives, bool isCaching) const
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    if (!controller)
        return true;
    // The creation's own rule of a drive's state, which the spare activation mode that the run sets takes part in.
    const bool statesTaken = std::ranges::all_of(
        drives, [&](const Core::DevicePtr& drive) { return Operations::isFitToJoin(*drive, *controller); });
    std::shared_ptr<Schema::Array> made; // outside the tree
    return statesTaken && Operations::WriteCreateArray::createArray(
                              isCaching ? Operations::ArrayPurpose::Caching : Operations::ArrayPurpose::Data,
                              Operations::DriveSelection(*controller, physicalDrives(drives)), *controller, made);
}

SpareTarget ClearedController::spareTargetOf(std::size_t array) const
{
    const Core::DeviceList& drives = m_dataDrives.at(array);
    SpareTarget target{.controller = m_controller,
                       .interface = drives.empty() ? "" : drives.front()->GetValueFor(ATTR_NAME_INTERFACE),
                       .unassigned = &m_unassigned,
                       .spareModes = &m_spareModes};
    for (const Core::DevicePtr& spare : sparesOf(array))
        target.present.push_back(getPhysicalDriveId(spare));
    for (const Core::DevicePtr& spare : dedicatedSpares())
        target.dedicatedSparesOfOthers.push_back(getPhysicalDriveId(spare));
    return target;
}

Operations::PlannedArray ClearedController::plannedArray(std::size_t array, bool hasRaid0Drive,
                                                         bool hasFaultTolerantDrive) const
{
    return {.dataDrives = physicalDrives(m_dataDrives.at(array)),
            .hasRaid0Drive = hasRaid0Drive,
            .hasFaultTolerantDrive = hasFaultTolerantDrive,
            .unassigned = physicalDrives(m_unassigned),
            .dedicatedSparesOfOthers = physicalDrives(dedicatedSpares())};
}

void ClearedController::addSpares(std::size_t array, const Core::DeviceList& spares, const std::string& mode)
{
    // Without a mode the spares of a new array are dedicated.
    auto& [ownSpares, rebuildMode] = m_spares[array];
    rebuildMode = mode.empty() ? ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED : mode;
    for (const Core::DevicePtr& spare : spares) {
        ownSpares.push_back(spare);
        m_spareModes.emplace(spare, rebuildMode);
    }
    takeDrives(spares);
}

Core::DeviceList ClearedController::sparesOf(std::size_t array) const
{
    const auto spares = m_spares.find(array);
    if (spares == m_spares.end())
        return {};
    Core::DeviceList inTreeOrder;
    for (const Core::DevicePtr& drive : m_drives) {
        if (std::ranges::find(spares->second.first, drive) != spares->second.first.end())
            inTreeOrder.push_back(drive);
    }
    return inTreeOrder;
}

Core::DeviceList ClearedController::dedicatedSpares() const
{
    Core::DeviceList dedicated;
    for (const auto& [array, spares] : m_spares) {
        if (spares.second == ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED)
            dedicated.splice(dedicated.end(), sparesOf(array));
    }
    return dedicated;
}

void ClearedController::planLayout(std::size_t array, const Core::DeviceList& drives, const std::string& spareMode)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    if (!controller)
        return;
    const Operations::PhysicalDrives dataDrives = physicalDrives(drives);

    // The array stays outside the tree: the controller has it only once the run makes it.
    std::shared_ptr<Schema::Array> planned;
    if (!Operations::WriteCreateArray::createArray(
            Operations::ArrayPurpose::Data, Operations::DriveSelection(*controller, dataDrives), *controller, planned))
        return;
    if (spareMode == ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING)
        Operations::makeSparesRoam(*planned);
    Operations::ReadArrayInfo::describePlanned(*planned, dataDrives);
    m_plannedArrays[array] = {.array = std::move(planned), .dataDrives = dataDrives};
}

Schema::Array* ClearedController::plannedLayout(std::size_t array) const
{
    const auto planned = m_plannedArrays.find(array);
    return planned != m_plannedArrays.end() ? planned->second.array.get() : nullptr;
}

Core::FilterReturn ClearedController::accelerationRefusal(std::size_t array, bool isCaching) const
{
    const auto* controller = dynamic_cast<const Schema::ArrayController*>(m_controller.get());
    const Schema::Array* planned = isCaching ? m_plannedCachingArray.get() : plannedLayout(array);
    if (!controller || !planned)
        return Core::available();
    const bool holdsCachedDrive = std::ranges::any_of(m_arrays.at(array), [&](const std::string& number) {
        return Operations::isPrimaryLun(*m_logicalDrives.at(parseInteger(number)));
    });
    return Operations::WriteManageLogicalDriveAcceleration::judgePlanned(*controller, *planned, holdsCachedDrive);
}

std::optional<bool> ClearedController::takesRapidParity(std::size_t array) const
{
    const auto planned = m_plannedArrays.find(array);
    if (planned == m_plannedArrays.end())
        return std::nullopt;
    const Operations::PhysicalDrives& drives = planned->second.dataDrives;
    return Operations::areRapidParityCapable(Core::DeviceList(drives.begin(), drives.end()));
}

void ClearedController::planCachingArray(const Core::DeviceList& drives)
{
    auto* controller = dynamic_cast<Schema::ArrayController*>(m_controller.get());
    if (!controller)
        return;
    const Operations::PhysicalDrives ssds = physicalDrives(drives);
    std::shared_ptr<Schema::Array> planned;
    if (!Operations::WriteCreateArray::createArray(Operations::ArrayPurpose::Caching,
                                                   Operations::DriveSelection(*controller, ssds), *controller, planned))
        return;
    Operations::ReadArrayInfo::describePlanned(*planned, ssds);
    m_leastRoomCachingArray = std::make_shared<Schema::Array>(*planned);
    m_plannedCachingArray = std::move(planned);
    m_cachingDrives = ssds;
}

/// A creation of several cache volumes pairs the last of them.
void ClearedController::addCacheVolumes(const CheckedSection& section)
{
    const auto algorithm = Operations::usualCachingAlgorithm(*m_controller);
    if (!m_leastRoomCachingArray || !section.blocks || section.leastRoomVolumes.empty()) {
        m_isLeastCachingRoomKnown = false;
    } else if (m_isLeastCachingRoomKnown) {
        m_leastRoomCacheVolumes.insert(m_leastRoomCacheVolumes.end(), section.leastRoomVolumes.begin(),
                                       section.leastRoomVolumes.end());
        Operations::ReadArrayInfo::describePlanned(*m_leastRoomCachingArray, m_cachingDrives, m_leastRoomCacheVolumes);
        m_leastCachingMemory =
            m_leastCachingMemory.withCacheVolume(*section.blocks, algorithm, Operations::kDefaultCacheLineBlocks);
    }
    if (!m_plannedCachingArray || !section.blocks || section.volumes.empty()) {
        m_isCachingRoomKnown = false;
        return;
    }
    m_cacheVolumes.insert(m_cacheVolumes.end(), section.volumes.begin(), section.volumes.end());
    Operations::ReadArrayInfo::describePlanned(*m_plannedCachingArray, m_cachingDrives, m_cacheVolumes);
    m_cachingMemory = m_cachingMemory.withCacheVolume(*section.blocks, algorithm, Operations::kDefaultCacheLineBlocks);
}

/// A cache volume is paired with the logical drive that it caches. A logical drive of an array that its creation puts
/// on the SSD bypass path is made on it, unless the array's section takes it off or the logical drive has the
/// controller cache, which only a request for it can give there.
void ClearedController::planLogicalDrives(std::size_t array, const CheckedSection& section,
                                          const std::string& acceleration)
{
    const LogicalDriveRequest& request = section.request;
    const auto planned = m_plannedArrays.find(array);
    const bool onBypassPath = !request.isCaching && planned != m_plannedArrays.end() &&
                              planned->second.array->IsAcceleratedIOPath() &&
                              acceleration != ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT &&
                              request.accelerator != ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED;
    for (std::size_t number = m_logicalDrives.size() - request.count; number < m_logicalDrives.size(); ++number) {
        Schema::LogicalDrive& drive = *m_logicalDrives[number];
        if (request.isCaching) {
            drive.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE);
            drive.SetAttribute(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
        }
        if (onBypassPath)
            drive.SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS);
        if (section.blocks) {
            drive.SetAttribute(ATTR_NAME_USEABLE_BLOCKS, std::to_string(*section.blocks));
            drive.SetAttribute(ATTR_NAME_TOTAL_BLOCKS, std::to_string(*section.blocks));
            m_isSizeKnown[number] = true;
        }
        // As the reading of the logical drive will mark it, by the layout that its creation settles on.
        m_isUntransformable[number] =
            !request.isCaching && section.blocks &&
            Operations::isStripeTooLargeToTransform(*m_controller, {.raid = request.raid,
                                                                    .driveCount = section.driveCount,
                                                                    .parityGroups = section.parityGroups,
                                                                    .stripeSize = section.stripeSize});
    }
    if (!request.isCaching)
        return;
    addCacheVolumes(section);
    const int cached = parseInteger(request.cachedDrive);
    if (cached >= 1 && static_cast<std::size_t>(cached) <= m_logicalDrives.size())
        m_logicalDrives[cached - 1]->SetAttribute(ATTR_NAME_CACHING_ASSOCIATION,
                                                  ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
}

Core::FilterReturn ClearedController::creationRefusal(std::size_t array, bool isCaching) const
{
    const char* type = m_cachingArray == array ? ATTR_VALUE_ARRAY_TYPE_CACHE : ATTR_VALUE_ARRAY_TYPE_DATA;
    if (!isCaching)
        return FilterIsDataLogicalDevice::judgeArrayType(type);
    if (m_cachingArray != array)
        return Operations::judgeCacheVolumeArray(*m_controller, cacheArrayCount(), type);
    if (!m_plannedCachingArray)
        return Core::available();
    // A logical drive whose size the trial does not know may be the one that takes the cache, at some size.
    Core::DeviceList logicalDrives;
    for (std::size_t number = 0; number < m_logicalDrives.size(); ++number)
        logicalDrives.push_back(m_isSizeKnown[number] ? m_logicalDrives[number] : smallestCacheable(number));
    const bool hasVolumeToCache = Operations::hasVolumeToCache(logicalDrives, *m_controller, m_cachingMemory);
    return Operations::judgeCacheVolumeCreation(*m_controller, cacheArrayCount(), m_cachingMemory, hasVolumeToCache);
}

Core::FilterReturn ClearedController::cacheRoomRefusal() const
{
    return m_plannedCachingArray ? judgeFreeSpace(*m_plannedCachingArray, *m_controller, true) : Core::available();
}

std::shared_ptr<Schema::LogicalDrive> ClearedController::plannedLogicalDrive(int number) const
{
    if (number < 1 || static_cast<std::size_t>(number) > m_logicalDrives.size())
        return nullptr;
    const std::size_t index = number - 1;
    return m_isSizeKnown[index] ? m_logicalDrives[index] : smallestCacheable(index);
}

MadeLogicalDrives ClearedController::madeLogicalDrives() const
{
    MadeLogicalDrives made{.numbers = std::set<std::uint16_t>()};
    for (std::size_t number = 0; number < m_logicalDrives.size(); ++number) {
        if (m_logicalDrives[number]->HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION,
                                                       ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN))
            continue;
        made.numbers->insert(static_cast<std::uint16_t>(number));
        if (m_isUntransformable[number])
            made.untransformable.insert(static_cast<std::uint16_t>(number));
    }
    return made;
}

void ClearedController::followEncryptionStep(const PreparationSoFar& prepared)
{
    m_isEncryptionAsRead = prepared.encryption.isAsItStands;
    m_encrypts = prepared.encryption.isEncrypting;
    m_isExpress = prepared.encryption.isExpress;
}

std::shared_ptr<Core::Device> ClearedController::encryptionView() const
{
    if (m_isEncryptionAsRead)
        return m_controller;
    const auto* controller = dynamic_cast<const Schema::ArrayController*>(m_controller.get());
    if (!controller || m_encrypts != false)
        return nullptr;
    auto view = std::make_shared<Schema::ArrayController>(*controller);
    view->SetAttribute(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_FALSE);
    return view;
}

std::shared_ptr<Schema::LogicalDrive> ClearedController::madeLogicalDrive(int number,
                                                                          const std::string& plaintext) const
{
    return madeLogicalDrive(number, plaintext, encryptionView().get());
}

std::shared_ptr<Schema::LogicalDrive> ClearedController::madeLogicalDrive(int number, const std::string& plaintext,
                                                                          const Core::Device* controller) const
{
    const std::shared_ptr<Schema::LogicalDrive> planned = plannedLogicalDrive(number);
    const bool isPlaintext = plaintext == ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE;
    if (!planned || (!controller && !isPlaintext))
        return nullptr;
    // A new logical drive is encrypted where the controller encrypts, and then has no key action under way.
    auto made = std::make_shared<Schema::LogicalDrive>(*planned);
    const bool isEncrypted = !isPlaintext && controller->IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED);
    made->SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                       isEncrypted ? ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON : ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
    if (isEncrypted)
        made->SetAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                           ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP);
    return made;
}

void ClearedController::noteEncryptionOf(const std::string& plaintext, bool isCaching)
{
    if (m_holdsEncrypted == true || plaintext == ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE ||
        m_encrypts == false)
        return;
    // Express mode refuses a plaintext logical drive, so each one made there is encrypted.
    if (isCaching || !(m_encrypts || m_isExpress.value_or(false)))
        m_holdsEncrypted.reset();
    else
        m_holdsEncrypted = true;
}

bool ClearedController::knowsSizeOf(int number) const
{
    return number >= 1 && static_cast<std::size_t>(number) <= m_logicalDrives.size() && m_isSizeKnown[number - 1];
}

Core::FilterReturn ClearedController::cachedDriveRefusal(int number) const
{
    if (number < 1 || static_cast<std::size_t>(number) > m_logicalDrives.size())
        return Core::available();
    const std::size_t index = number - 1;
    return Operations::judgeVolumeToCache(m_isSizeKnown[index] ? *m_logicalDrives[index] : *smallestCacheable(index),
                                          *m_controller, m_cachingMemory);
}

/// The logical drive of that number, counted from 0, as of the smallest size that can be cached.
std::shared_ptr<Schema::LogicalDrive> ClearedController::smallestCacheable(std::size_t index) const
{
    auto smallest = std::make_shared<Schema::LogicalDrive>(*m_logicalDrives[index]);
    const std::string blocks = std::to_string(Operations::kMinCacheVolumeBlocks);
    smallest->SetAttribute(ATTR_NAME_USEABLE_BLOCKS, blocks);
    smallest->SetAttribute(ATTR_NAME_TOTAL_BLOCKS, blocks);
    return smallest;
}

Core::CapabilityPtr ClearedController::cachingOffer(const Schema::LogicalDrive& cached, bool inLeastRoom) const
{
    const Schema::Array* caching = inLeastRoom ? leastCachingRoom() : m_plannedCachingArray.get();
    if (!caching)
        return nullptr;
    auto offered = std::make_shared<Core::Capability>();
    Operations::addCacheVolumeRaidCapability(*caching, *m_controller,
                                             inLeastRoom ? m_leastCachingMemory : m_cachingMemory, cached, *offered);
    return offered;
}

/// As the creation of a cache volume judges it once the caching array has offered it (checkLogicalDriveSection), in
/// its order: the caching array's room, the logical drive that it caches, then the level and size that the creation
/// offers on that logical drive as the script makes it, on the caching array and in the caching memory as the cache
/// volumes before it leave them; where they lie goes to `section`. What the trial does not know of that logical drive,
/// or of an earlier cache volume, is left to the run.
bool checkCacheVolumeOn(const ClearedController& controller, CheckedSection& section, CError& errors)
{
    const LogicalDriveRequest& request = section.request;
    if (const Core::FilterReturn room = controller.cacheRoomRefusal(); !room) {
        const std::string reason = room.GetUnavailableReason();
        reportLogicalDriveRefused(request, &reason, errors);
        return false;
    }
    // Where the logical drive is not there or takes no cache, the creation reports the caching array's reason, and the
    // array offers it.
    const int number = parseInteger(request.cachedDrive);
    if (!controller.plannedLogicalDrive(number) || !controller.cachedDriveRefusal(number)) {
        reportLogicalDriveRefused(request, nullptr, errors);
        return false;
    }
    const std::shared_ptr<Schema::LogicalDrive> cached = controller.plannedLogicalDrive(number);
    const Core::CapabilityPtr offered = cached ? controller.cachingOffer(*cached) : nullptr;
    if (!offered)
        return true;
    // Of a logical drive whose size it does not know, the trial judges the level alone. Where it does not know where an
    // earlier cache volume lies, as one whose strip the controller chooses where the strips that it may choose put it
    // apart, the offer leaves out the room and the caching memory that that one takes, so it holds at most: a size
    // beyond it is refused whatever those are.
    const bool knowsCachedSize = controller.knowsSizeOf(number);
    const Schema::Array* caching = knowsCachedSize ? controller.cachingRoom() : nullptr;
    std::optional<PlacedVolumes> placed;
    if (!checkCachingLogicalDriveLayout(offered, cached->GetNumber(ATTR_NAME_USEABLE_BLOCKS), request, caching,
                                        knowsCachedSize, *controller.device(), placed, errors))
        return false;
    if (placed) {
        section.blocks = placed->blocks;
        section.leastRoomVolumes = placed->extents;
        if (!placed->isLeastRoom)
            section.volumes = std::move(placed->extents);
        return true;
    }
    // What fits beside the earlier cache volumes at most must also fit in the least room that they leave, under the
    // strips that put them furthest; between the two only the controller's choice of strip tells, after the clearing.
    const Schema::Array* leastRoom = knowsCachedSize && !caching ? controller.leastCachingRoom() : nullptr;
    const Core::CapabilityPtr leastOffered = leastRoom ? controller.cachingOffer(*cached, true) : nullptr;
    if (!leastOffered)
        return true;
    std::optional<PlacedVolumes> inLeastRoom;
    bool fits = false;
    {
        const CError::Trial unreported(errors);
        fits = checkCachingLogicalDriveLayout(leastOffered, cached->GetNumber(ATTR_NAME_USEABLE_BLOCKS), request,
                                              leastRoom, true, *controller.device(), inLeastRoom, errors);
    }
    if (!fits) {
        reportCacheRoomUnknown(request, errors);
        return false;
    }
    if (inLeastRoom) {
        section.blocks = inLeastRoom->blocks;
        section.leastRoomVolumes = std::move(inLeastRoom->extents);
    }
    return true;
}
