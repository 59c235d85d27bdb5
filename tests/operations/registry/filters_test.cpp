#include "operations/registry/filters.h"

#include "commands/payloads/controller_identity.h"
#include "core/association_builder.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/capability_mask.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/failed_array_controller.h"
#include "schema/drive/physical_drive.h"
#include "schema/mod_root.h"
#include "schema/volume/storage_volume.h"
#include "tests/support/results.h"
#include "tests/support/simulated_server.h"

namespace {

using namespace Interface::Vocabulary;
using namespace Testing;

enum Place { Controller, Drive, Array, First, Last, OtherArray, OtherFirst, OtherLast, kPlaceCount };

/// Sets an attribute; the empty text removes it.
struct Change {
    Place place;
    const char* name;
    std::string value;
};
using Changes = std::vector<Change>;

Change on(Place place, const char* flag)
{
    return {place, flag, Core::flagValue(flag, true)};
}

Change off(Place place, const char* flag)
{
    return {place, flag, Core::flagValue(flag, false)};
}

Change status(Place place, const char* value)
{
    return {place, ATTR_NAME_STATUS, value};
}

Change without(Place place, const char* name)
{
    return {place, name, ""};
}

Changes operator+(Changes changes, const Changes& more)
{
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

/// A healthy controller with one free drive and two data arrays, each of one drive and two logical drives.
class Tree {
public:
    explicit Tree(const Changes& changes = {}, std::uint16_t maxLogicalDrives = 32)
    {
        add(*m_root, Controller, std::make_shared<Schema::ArrayController>("", maxLogicalDrives, 128, "key"));
        add(at(Controller), Drive, std::make_shared<Schema::PhysicalDrive>("", 9, Schema::DriveType::Unassigned));
        apply({{Controller, ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_OK},
               {Controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "4096"},
               {Controller, ATTR_NAME_LOGICAL_DRIVE_COUNT, "4"},
               on(Controller, ATTR_NAME_MOVE_LUN_SUPPORTED)});
        addArray(0, Array, First, Last);
        addArray(1, OtherArray, OtherFirst, OtherLast);
        apply(changes);
    }

    Core::Device& at(Place place) { return *m_devices[place]; }
    Core::Device& root() { return *m_root; }

private:
    void add(Core::Device& parent, Place place, Core::DevicePtr device)
    {
        device->SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
        EXPECT_TRUE(parent.AddDevice(device));
        m_devices[place] = std::move(device);
    }

    void addArray(std::uint16_t number, Place array, Place first, Place last)
    {
        Schema::Array::Description description(DriveLimits(32, 128));
        description.number = number;
        description.dataDrives.set(number);
        add(at(Controller), array, std::make_shared<Schema::Array>(description));

        std::uint16_t driveNumber = 2 * number;
        for (const Place place : {first, last}) {
            add(at(array), place, std::make_shared<Schema::LogicalDrive>(driveNumber, ""));
            apply({{place, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
                   {place, ATTR_NAME_DATA_OFFSET, place == first ? "900" : "1000"},
                   {array, ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, std::to_string(driveNumber++)}});
        }
        apply({{array, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_DATA},
               {array, ATTR_NAME_ARRAY_LABEL, std::string(1, static_cast<char>('A' + number))},
               {array, ATTR_NAME_NEXT_DATA_OFFSET, "2000"},
               {array, ATTR_NAME_FREE_BLOCKS, "100000000"}});
    }

    void apply(const Changes& changes)
    {
        for (const Change& change : changes) {
            at(change.place).SetOrRemove(change.name, !change.value.empty(), change.value);
            if (change.name == std::string_view(ATTR_NAME_LOGICAL_DRIVE_COUNT))
                countLogicalDrives(change.value);
        }
    }

    /// The count is the identify data's, which the information read also publishes.
    void countLogicalDrives(const std::string& count)
    {
        auto identify = Common::copy_ptr<IDENTIFY_CONTROLLER>::zeroed();
        identify->bConfiguredLogicalDrives = static_cast<std::uint8_t>(std::stoi(count));
        dynamic_cast<Schema::ArrayController&>(at(Controller)).UpdateIdentifyFlags(identify, true);
    }

    Core::DevicePtr m_root = std::make_shared<Schema::ModRoot>();
    std::array<Core::DevicePtr, kPlaceCount> m_devices;
};

constexpr const char* kPasses = "";

struct Case {
    Changes changes;
    const char* reason;
    const char* commentPart = ""; ///< Tells apart the checks that share a reason.
};

void expectCases(const Core::Filter& filter, Place target, const std::vector<Case>& cases)
{
    int row = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE("row " + std::to_string(++row) + " on place " + std::to_string(target));
        const Core::FilterReturn result = filter.Apply(Tree(each.changes).at(target));
        EXPECT_EQ(result.IsAvailable(), *each.reason == '\0');
        EXPECT_EQ(result.GetUnavailableReason(), each.reason);
        EXPECT_THAT(result.GetValueFor(ATTR_NAME_UNAVAILABLE_REASON_COMMENT), testing::HasSubstr(each.commentPart));
    }
}

struct Filters : SimulatedServerTest {
    const Change notOk = status(Controller, ATTR_VALUE_STATUS_NOT_OK);
    const Change locked = on(Controller, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED);
    const Change adapterMode{Controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA};
    const Change cacheArray{Array, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE};
    const Change initializing = status(Array, ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE);
    const Change transforming = on(Array, ATTR_NAME_IS_ARRAY_TRANSFORMING);
    const Change powerless = on(Controller, ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT);
    const Change encryptionSupported = on(Controller, ATTR_NAME_ENCRYPTION_SUPPORTED);
    const Changes noNewVolumes{on(Controller, ATTR_NAME_ENCRYPTION_ENABLED),
                               off(Controller, ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED)};
};

TEST_F(Filters, ADeviceIsJudgedByItsController)
{
    expectCases(FilterControllerStatus(), Last,
                {
                    {{}, kPasses},
                    {{without(Controller, ATTR_NAME_STATUS)}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
                    {{locked}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED},
                    {{locked, notOk}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
                });
    expectCases(FilterControllerStatusNoEncryptionLockoutCheck(), Drive, {{{locked}, kPasses}});

    const Change mixed = on(Controller, ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
    const Change mismatched = off(Drive, ATTR_NAME_DRIVE_PORTS_MATCH);
    expectCases(
        FilterControllerStatusHBAMode(), Array,
        {
            {{notOk, mixed}, kPasses},
            {{mismatched}, kPasses},
            {{on(Controller, ATTR_NAME_HBA_MODE_ENABLED)}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE},
            {{mixed, mismatched}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS},
            {{mixed, mismatched, adapterMode}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE},
        });
    expectCases(
        FilterConfiguredController(), Array,
        {
            {{}, kPasses},
            {{{Controller, ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"}},
             ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED},
            {{status(Drive, ATTR_VALUE_STATUS_FAILED)}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED},
        });
}

TEST_F(Filters, RefuseADeviceOutsideAnyControllerOrArray)
{
    Tree tree;
    const auto expectRefusal = [&](const auto&... filters) {
        for (const Core::FilterReturn& result : {filters.Apply(tree.root())...})
            EXPECT_THAT(result, IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));
    };
    expectRefusal(FilterControllerStatus(), FilterCreateLogicalDrive(), FilterCreateArray(),
                  FilterIsCacheVolumeStatusOK(), FilterTransformationCapable(), FilterDeleteableLogicalDrive());
    EXPECT_THAT(FilterTransformationCapable().Apply(tree.at(Drive)),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE));

    const auto failed = std::make_shared<Schema::FailedArrayController>("");
    tree.root().AddDevice(failed);
    EXPECT_THAT(FilterCreateArray().Apply(*failed), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK));
    EXPECT_THAT(FilterSplitMirrorSupported().Apply(*failed),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED));
}

TEST_F(Filters, TellDataFromCacheAndBackup)
{
    const Change backup{Last, ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP};
    const Change orphan{Last, ATTR_NAME_LOGICAL_DRIVE_TYPE,
                        ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN};
    const Change backupArray{Array, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP};
    const char* wrongType = ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE;

    expectCases(FilterIsDataLogicalDevice(), Array, {{{}, kPasses}, {{cacheArray}, wrongType, "not a data array"}});
    expectCases(FilterIsDataLogicalDevice(true), Array,
                {{{cacheArray}, kPasses}, {{}, wrongType, "not a cache array"}});
    expectCases(FilterIsDataLogicalDevice(true), Last, {{{}, kPasses}, {{backup}, wrongType}});
    expectCases(FilterIsNotBackupLogicalDevice(), Last, {{{orphan}, kPasses}, {{backup}, wrongType}});
    expectCases(FilterIsNotBackupLogicalDevice(), Array, {{{backup}, kPasses}, {{backupArray}, wrongType}});
    expectCases(FilterIsNotBackupSet(), Last,
                {{{backup}, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET, "this logical drive"}});
    expectCases(FilterIsNotBackupSet(), Array,
                {{{backup}, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET, "This array"}});
    expectCases(FilterIsNotBackupSet(), Controller, {{{backup}, kPasses}});

    // A type that was not read may be the backup's.
    const char* unread = ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN;
    const Change untypedDrive = without(Last, ATTR_NAME_LOGICAL_DRIVE_TYPE);
    expectCases(FilterIsNotBackupLogicalDevice(), Last, {{{untypedDrive}, unread}});
    expectCases(FilterIsNotBackupLogicalDevice(), Array, {{{without(Array, ATTR_NAME_ARRAY_TYPE)}, unread}});
    expectCases(FilterIsNotBackupSet(), Last,
                {{{untypedDrive}, unread}, {{without(First, ATTR_NAME_LOGICAL_DRIVE_TYPE)}, kPasses}});
    expectCases(FilterIsNotBackupSet(), Array,
                {{{untypedDrive}, unread}, {{without(OtherLast, ATTR_NAME_LOGICAL_DRIVE_TYPE)}, kPasses}});
}

TEST_F(Filters, ANewLogicalDriveNeedsAHealthyArrayWithRoom)
{
    const Change farOffset{Array, ATTR_NAME_NEXT_DATA_OFFSET, "4294967296"};
    expectCases(
        FilterCreateLogicalDrive(), Array,
        {
            {{without(Array, ATTR_NAME_STATUS)}, kPasses},
            // Its logical drives did not tell whether it holds data.
            {{without(Array, ATTR_NAME_ARRAY_TYPE), notOk}, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "could not be read"},
            {{{Array, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}, notOk},
             ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE},
            {{notOk, adapterMode}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
            {{adapterMode, initializing}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE},
            {{initializing}, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE},
            {{initializing, on(Controller, ATTR_NAME_ENHANCED_RPI_SUPPORTED)}, kPasses},
            {{status(Array, ATTR_VALUE_STATUS_FAILED)},
             ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK,
             "status is not OK"},
            {{status(Last, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY)},
             ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK},
            {noNewVolumes, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT, "BIT24"},
            {{without(Array, ATTR_NAME_FREE_BLOCKS)}, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN, "could not all be read"},
            {{{Array, ATTR_NAME_NEXT_DATA_OFFSET, "4294967295"}}, kPasses},
            {{farOffset}, ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED},
            {{farOffset, on(Controller, ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED)}, kPasses},
            {{{Array, ATTR_NAME_FREE_BLOCKS, "32129"}},
             ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
             "data volume"},
            {{{Array, ATTR_NAME_FREE_BLOCKS, "32130"}}, kPasses},
            {{on(Controller, ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT)},
             ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT},
        });
    expectCases(FilterCreateLogicalDrive({.cachingLogicalDrive = true}), Array,
                {
                    {{cacheArray}, kPasses},
                    {{}, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE},
                    {{cacheArray, {Array, ATTR_NAME_FREE_BLOCKS, "33554431"}},
                     ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE,
                     "caching"},
                });
}

TEST_F(Filters, AnArrayWithoutDrivesHasNoRoom)
{
    Tree tree;
    const auto empty = std::make_shared<Schema::Array>(Schema::Array::Description(DriveLimits(32, 128)));
    empty->SetAttributes(tree.at(Array));
    ASSERT_TRUE(tree.at(Controller).AddDevice(empty));
    EXPECT_THAT(FilterCreateLogicalDrive().Apply(*empty),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE));
}

TEST_F(Filters, TheControllersLimitBoundsArraysAndLogicalDrives)
{
    EXPECT_THAT(FilterCreateArray().Apply(Tree({}, 2).at(Controller)),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED));
    EXPECT_THAT(FilterCreateArray().Apply(Tree({}, 5).at(Controller)), IsAvailable());

    Tree full({}, 4);
    EXPECT_THAT(FilterCreateArray().Apply(full.at(Controller)),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED));
    EXPECT_THAT(FilterCreateLogicalDrive().Apply(full.at(Array)),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED));
    EXPECT_THAT(FilterCreateLogicalDrive({.skipLogicalDriveCountCheck = true}).Apply(full.at(Array)), IsAvailable());
}

TEST_F(Filters, ANewArrayNeedsAUsableFreeDrive)
{
    const Change failing = status(Drive, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
    const Change spareOnPrediction{Controller, ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                   ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED};
    const std::vector<Case> cases = {
        {{notOk, adapterMode}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE},
        {noNewVolumes + Changes{notOk}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT},
        {{locked}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED},
        {{failing}, kPasses},
        {{failing, spareOnPrediction}, ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE},
        {{status(Drive, ATTR_VALUE_STATUS_FAILED)},
         ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE},
        {{{Drive, ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_DATA}},
         ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE},
        {{on(Controller, ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT)},
         ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT},
    };
    expectCases(FilterCreateArray(), Controller, cases);
    expectCases(FilterConfigureUnassignedPhysicalDrive(), Drive, cases);
}

TEST_F(Filters, UnusedSpaceIsFoundInAnyArray)
{
    const Change otherFailed = status(OtherArray, ATTR_VALUE_STATUS_FAILED);
    expectCases(FilterConfigureUnusedSpace(), Controller,
                {
                    {{initializing}, kPasses},
                    {{otherFailed}, kPasses},
                    {{initializing, otherFailed}, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK},
                });
    expectCases(FilterConfigureUnusedSpace(), Drive,
                {{{}, ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE}});
}

TEST_F(Filters, CachesMustBeUsableOrAbsent)
{
    const Change noStatus = without(Controller, ATTR_NAME_CACHE_STATUS);
    expectCases(FilterCacheStatus(), Array,
                {
                    {{{Controller, ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED}}, kPasses},
                    {{noStatus}, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK, "status is bad"},
                    {{noStatus, powerless}, kPasses},
                    {{powerless, on(Controller, ATTR_NAME_CACHE_DISABLED)},
                     ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
                     "is disabled"},
                });

    const Change cacheFailed = status(OtherLast, ATTR_VALUE_STATUS_FAILED);
    expectCases(
        FilterIsCacheVolumeStatusOK(), Last,
        {
            {{cacheFailed}, kPasses},
            {{cacheFailed, {Last, ATTR_NAME_CACHE_LUN, "2"}}, kPasses},
            {{cacheFailed, {Last, ATTR_NAME_CACHE_LUN, "3"}}, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK},
        });

    const Change noCacheArrays{Controller, ATTR_NAME_CACHE_ARRAY_COUNT, "0"};
    const Change cacheVolumes{Controller, ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, "2"};
    expectCases(
        FilterIsNotCaching(), Last,
        {
            {{noCacheArrays}, kPasses},
            {{cacheVolumes}, kPasses},
            {{noCacheArrays, cacheVolumes}, ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE},
        });
}

TEST_F(Filters, ATransformationWaitsForTheWholeArray)
{
    const Change encrypted{First, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON};
    const Change awaitsKey = on(First, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT);
    const Change noMemory{Controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE, "0"};
    expectCases(FilterTransformationCapable(), Last,
                {
                    {{transforming, noMemory}, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING},
                    {{encrypted, awaitsKey}, kPasses},
                    {{encryptionSupported, awaitsKey}, kPasses},
                    {{encryptionSupported, encrypted, awaitsKey},
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK},
                    {{encryptionSupported, encrypted, status(First, ATTR_VALUE_STATUS_NOT_YET_AVAILABLE)},
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK},
                    {{status(Last, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF)},
                     ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT},
                    {{status(Last, ATTR_VALUE_STATUS_NOT_CONFIGURED)},
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED},
                    {{noMemory}, ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO},
                    {{noMemory, powerless}, kPasses},
                });

    const char* keys = ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS;
    const Change unknown = status(First, ATTR_VALUE_STATUS_UNKNOWN);
    expectCases(FilterArrayLDStatus(), Array,
                {
                    {{status(OtherLast, ATTR_VALUE_STATUS_FAILED)}, kPasses},
                    {{unknown, status(Last, ATTR_VALUE_STATUS_FAILED)},
                     ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE},
                    {{unknown}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT},
                    {{{Last, keys, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP}}, kPasses},
                    {{{Last, keys, "anything else"}}, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEK"},
                });

    const Change oversized = on(Last, ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
    expectCases(FilterArrayLDTransformStatus(), First, {{{oversized}, kPasses}});
    expectCases(FilterArrayLDTransformStatus(), Array,
                {{{oversized}, ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, "The volume"}});
    expectCases(FilterArrayTransformationCapable(), Array,
                {{{oversized}, ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, "in the array"}});
}

TEST_F(Filters, OnlyADeletionThatMovesOtherDrivesNeedsATransformation)
{
    const std::vector<Case> obstacles = {
        {{notOk, transforming}, ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
        {{transforming}, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING},
        {{on(Controller, ATTR_NAME_CACHE_DISABLED)}, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK},
        {{{Controller, ATTR_NAME_CACHE_ARRAY_COUNT, "1"}},
         ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE},
        {{initializing}, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE},
        {{status(Array, ATTR_VALUE_STATUS_FAILED)}, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK},
        {{off(Controller, ATTR_NAME_MOVE_LUN_SUPPORTED)}, ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED},
        {{status(Last, ATTR_VALUE_STATUS_FAILED)}, ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE},
        {{on(Last, ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM)},
         ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM},
        {{status(First, ATTR_VALUE_STATUS_FAILED)}, kPasses},
        {{on(First, ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM)}, kPasses},
    };
    expectCases(FilterDeleteableLogicalDrive(), First, obstacles);
    for (const Case& obstacle : obstacles)
        EXPECT_THAT(FilterDeleteableLogicalDrive().Apply(Tree(obstacle.changes).at(Last)), IsAvailable());

    expectCases(FilterDeleteableLogicalDrive(), Last,
                {
                    {{without(Array, ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE)}, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN},
                    {{status(Last, ATTR_VALUE_STATUS_NOT_CONFIGURED)},
                     ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED},
                });
}

TEST_F(Filters, ADriveThatTheHostUsesIsNotDeleted)
{
    Tree tree;
    const auto volume = std::make_shared<Schema::StorageVolume>("", "id", "model", "serial");
    tree.at(Controller).AddDevice(volume);
    Core::associate<Schema::StorageVolume>(tree.at(Last), ASSOCIATION_STORAGE_VOLUME_DEVICE, Core::Holder::Both,
                                           [](Schema::StorageVolume&) { return true; });
    EXPECT_THAT(FilterDeleteableLogicalDrive().Apply(tree.at(Last)), IsAvailable());

    volume->SetFlag(ATTR_NAME_VOLUME_IN_USE, true);
    EXPECT_THAT(FilterDeleteableLogicalDrive().Apply(tree.at(Last)),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_IN_USE_BY_OS));
}

Changes cachedBy(Place primary, const char* cacheNumber)
{
    return {on(Controller, ATTR_NAME_SSD_CACHING_ENABLED),
            {primary, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN},
            {primary, ATTR_NAME_CACHE_LUN, cacheNumber}};
}

TEST_F(Filters, CachingPairsAreDeletedFromTheEnd)
{
    const Changes caches = {on(Controller, ATTR_NAME_SSD_CACHING_ENABLED),
                            {OtherArray, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE},
                            {OtherFirst, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN},
                            {OtherLast, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN}};
    const Changes writeBack = {{OtherLast, ATTR_NAME_CACHE_WRITE_POLICY, ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK}};
    const Changes tooMany = {cacheArray, {Controller, ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, "2"}};
    const auto state = [](const char* value) { return Changes{{OtherLast, ATTR_NAME_LU_CACHE_STATE, value}}; };

    const FilterDeleteableLogicalDrive filter;
    expectCases(
        filter, First,
        {{caches + cachedBy(First, "3"), ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY}});
    expectCases(
        filter, Last,
        {
            {caches + cachedBy(Last, "3") + writeBack, kPasses},
            {caches + cachedBy(Last, "2"), ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY},
            {cachedBy(Last, "3") + Changes{off(Controller, ATTR_NAME_SSD_CACHING_ENABLED)},
             ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING},
            {caches + tooMany, ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY},
        });
    expectCases(filter, OtherFirst,
                {{caches, ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY}});
    expectCases(
        filter, OtherLast,
        {
            {caches + tooMany, kPasses},
            {caches + writeBack, ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK},
            {caches + state(ATTR_VALUE_LU_CACHE_STATE_FLUSHING), ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING},
            {caches + writeBack + state(ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP), kPasses},
        });
}

TEST_F(Filters, PrimariesThatNameEachOtherAreNotFollowedForEver)
{
    expectCases(FilterDeleteableLogicalDrive(), First,
                {{cachedBy(First, "2") + cachedBy(OtherFirst, "0"),
                  ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY}});
    expectCases(FilterDeleteableLogicalDrive(), Last, {{cachedBy(Last, "3") + cachedBy(OtherLast, "1"), kPasses}});
}

TEST_F(Filters, TheCapabilityMaskWidensWhatMirrorsCanDo)
{
    const Change supported = on(Controller, ATTR_NAME_SPLIT_MIRROR_SUPPORTED);
    const Change enabled = on(Controller, ATTR_NAME_SPLIT_MIRROR_ENABLED);
    const Change rollback = on(Controller, ATTR_NAME_IS_ROLLBACK_SUPPORTED);
    expectCases(FilterMirrorBackupAndRollbackSupported(), Array,
                {
                    {{rollback}, ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED},
                    {{rollback, supported}, ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_MIRROR_NOT_SUPPORTED},
                    {{rollback, supported, enabled}, ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED},
                    {{rollback, supported, enabled, on(Controller, ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED)}, kPasses},
                });

    Schema::capabilityMask().m_EnableOfflineSupport = true;
    expectCases(FilterSplitMirrorSupported(), Array,
                {{{supported, enabled}, kPasses}, {{}, ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED}});

    Schema::capabilityMask().m_EnableQDMScriptingSplitJoin = true;
    expectCases(FilterMirrorBackupAndRollbackSupported(), Array,
                {{{rollback}, kPasses}, {{}, ATTR_VALUE_UNAVAILABLE_REASON_ROLLBACK_NOT_SUPPORTED}});
}

TEST_F(Filters, TheIdentifyFlagAloneAllowsOnlyOfflineSplitting)
{
    Tree tree;
    auto everyFeature = Common::copy_ptr<IDENTIFY_CONTROLLER>::zeroed();
    std::fill(everyFeature.bytes().begin(), everyFeature.bytes().end(), 0xFF);
    dynamic_cast<Schema::ArrayController&>(tree.at(Controller)).UpdateIdentifyFlags(everyFeature, true);
    EXPECT_THAT(FilterSplitMirrorSupported().Apply(tree.at(Array)),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED));

    Schema::capabilityMask().m_EnableOfflineSupport = true;
    EXPECT_THAT(FilterSplitMirrorSupported().Apply(tree.at(Array)), IsAvailable());
}

TEST_F(Filters, EncryptionIsOfferedStageByStage)
{
    const Change selfTestFailed{Controller, ATTR_NAME_ENCRYPTION_SELFTEST_STATUS,
                                ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED};
    expectCases(FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn(), Controller,
                {
                    {{selfTestFailed}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED},
                    {{encryptionSupported, selfTestFailed}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED},
                    {{encryptionSupported}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET},
                    {{encryptionSupported, on(Controller, ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET)},
                     ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN},
                });
    expectCases(FilterEncryptionCheckControllerLockout(), Controller,
                {{{}, kPasses}, {{locked}, ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED}});
    expectCases(FilterEncryptionCheckControllerOneButtonMode(), Controller,
                {{{}, kPasses},
                 {{on(Controller, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE)},
                  ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE}});

    // No command reaches this controller, so its role table cannot be read, which says nothing of anybody's rights.
    expectCases(FilterEncryptionCheckPrivilege(RoleCapability::None), Controller, {{{}, kPasses}});
    expectCases(FilterEncryptionCheckPrivilege(RoleCapability::SetPassword), Controller,
                {{{}, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN}});
}

} // namespace
