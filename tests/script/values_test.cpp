#include "core/device_association.h"
#include "script/language/keyword_table.h"
#include "script/language/script.h"
#include "script/support/device_attributes.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"
#include "tests/script/stand_in_device.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using testing::ElementsAre;
using Testing::StandInDevice;

namespace {

TEST(ScriptValues, RequestedSizesSaturateInsteadOfWrapping)
{
    constexpr std::uint64_t kMaximum = 5'000'000'000;
    const std::tuple<std::string, std::string, std::uint64_t> cases[] = {
        {"100", "", 204800},
        {"100", "5000", 5000},
        {"500GB", "", 1024000},
        {"", "", kMaximum},
        {"*", "", kMaximum},
        {"MAX", "", kMaximum},
        {"MAXMBR", "", 4294967296},
        {"max", "", 0},
        {"9007199254740993", "", kSaturatedSize},
        {"18446744073709551616", "", kSaturatedSize},
        {"-18446744073709551516", "", kSaturatedSize},
        {"", "18446744073709651616", kSaturatedSize},
    };
    for (const auto& [size, blocks, expected] : cases)
        EXPECT_EQ(getRequestedSizeBlocks(size, blocks, std::to_string(kMaximum)), expected) << size << "/" << blocks;
}

TEST(ScriptValues, NumbersConvertBetweenScriptAndDeviceModel)
{
    const std::tuple<std::string (*)(const std::string&), std::string, std::string> cases[] = {
        {toZeroBasedText, "007", "6"},
        {toZeroBasedText, "", "-1"},
        {toZeroBasedText, "4294967297", "2147483646"},
        {toOneBasedText, "0", "1"},
        {toZeroBasedDecimalText, "2.7", "1"},
        {toOneBasedDecimalText, "1e99", "2147483647"},
        {stripeSizeToBlocks, "4096", "8192"},
        {stripeSizeToBlocks, "12", ""},
        {stripeSizeToBlocks, "-8", ""},
        {stripeSizeToBlocks, "4104", ""},
        {blocksToStripeSize, "129", "64"},
        {blocksToStripeSize, "0", ""},
    };
    for (const auto& [convert, text, expected] : cases)
        EXPECT_EQ(convert(text), expected) << text;

    const std::pair<const char*, int> arrays[] = {{"A", 0},    {"Z", 25}, {"AA", 26}, {"BA", 52},
                                                  {"ZZ", 701}, {"", -1},  {"a", -1},  {"AAA", -1}};
    for (const auto& [id, index] : arrays)
        EXPECT_EQ(arrayIdToIndex(id), index) << id;
}

TEST(ScriptValues, CapturedWordsAreReadBackAsTheSameValue)
{
    const std::pair<std::string, std::string (*)(std::string_view)> writers[] = {
        {"RAID", getRaidLevelText}, {"LATENCY", getLatencySchedulerText}, {"POWERMODE", getPowerModeText}};
    for (const auto& [keyword, wordOf] : writers) {
        const CommandOptionList& options = Command::findKeyword(keyword)->value.options;
        for (const CommandOptionTypePair& option : options.m_pairs) {
            std::string word = wordOf(option.m_mappedValue);
            EXPECT_TRUE(options.match(word));
            EXPECT_EQ(word, option.m_mappedValue);
        }
    }
}

TEST(ScriptValues, CacheRatiosAndSizes)
{
    const CacheShares shares = splitCacheRatio(buildCacheRatioValue("25", false));
    EXPECT_EQ(shares.read + "/" + shares.write, "75/25");
    EXPECT_EQ(buildCacheRatioValue("33", true), "ATTR_VALUE_CACHE_RATIO_50_50");
    EXPECT_EQ(splitCacheRatio("short").read, "");

    Testing::CollectedErrors errors;
    EXPECT_EQ(getReadCacheValue(errors, "64"), ATTR_VALUE_ZLHRAC_64MB);
    EXPECT_EQ(getReadCacheValue(errors, "512"), "");
    EXPECT_EQ(errors.summary(), "3000[. Value \"512\" is not a valid Read Cache setting. ]");
}

TEST(ScriptValues, ListsAreSplitAndCompared)
{
    EXPECT_THAT(splitString("a, b,,c,", ","), ElementsAre("a", "b", "", "c", ""));
    EXPECT_THAT(listDifference({"A", "B"}, {"B", "C", "C"}), ElementsAre("C", "C"));
    EXPECT_TRUE(hasSameElements({"A", "A"}, {"A", "B"}));
    EXPECT_FALSE(hasSameElements({"A", "B"}, {"A", "A"}));
    EXPECT_TRUE(containsAllOf({"A", "B", "C"}, {"C", "A"}));
    EXPECT_FALSE(containsAllOf({"A", "B"}, {"A", "D"}));
    EXPECT_FALSE(containsAllOf({}, {}));
}

TEST(DriveReferences, APhysicalDriveIsNamedByThePartsOfItsPlaceThatItHas)
{
    const std::pair<StandInDevice::Values, std::string> cases[] = {
        {{{ATTR_NAME_PORT, "1I"}, {ATTR_NAME_BOX, "2"}, {ATTR_NAME_BAY, "3"}}, "1I:2:3"},
        {{{ATTR_NAME_PORT, "1I"}, {ATTR_NAME_BOX, ATTR_VALUE_BOX_UNKNOWN}, {ATTR_NAME_BAY, "3"}}, "1I:Unknown:3"},
        {{{ATTR_NAME_PORT, "1I"}, {ATTR_NAME_BAY, "3"}}, "1I::3"},
        {{{ATTR_NAME_BOX, "2"}, {ATTR_NAME_BAY, "3"}}, "2:3"},
        {{{ATTR_NAME_BAY, "3"}}, "Unknown"},
    };
    for (const auto& [place, id] : cases)
        EXPECT_EQ(getPhysicalDriveId(StandInDevice::make(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, place)), id);
}

TEST(DriveReferences, ADriveIsDescribedAsOnItsLabel)
{
    const auto drive =
        StandInDevice::make(ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                            {{ATTR_NAME_TOTAL_BLOCKS, "585937500"}, {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS}});
    EXPECT_EQ(getDriveDescription(drive), "300 GB, SAS SMR");
    drive->SetAttribute(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT,
                        ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
    EXPECT_EQ(getDriveDescription(drive), "300 GB, SAS");
}

TEST(DriveReferences, ALogicalDriveIsFoundByNumberOrTakenByIdentifier)
{
    const std::string id = "600000000000000000000000000000AB";
    const std::string digits(32, '1');
    const auto controller = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    controller->addChild(ATTR_VALUE_TYPE_ARRAY)
        ->addChild(ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                   {{ATTR_NAME_DRIVE_NUMBER, "0"}, {ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, id}});

    const std::pair<std::string, std::string> references[] = {{"1", id},          {"0", ""},  {"2", ""},
                                                              {"4294967297", ""}, {"1x", ""}, {digits, digits}};
    for (const auto& [reference, expected] : references)
        EXPECT_EQ(resolveLogicalDriveUniqueId(controller, reference), expected) << reference;

    EXPECT_EQ(getLogicalDriveNumberText(controller, id), id);
    EXPECT_EQ(getLogicalDriveNumberText(controller, std::string(32, '0')), "");
}

TEST(DriveReferences, AnArrayReachesItsDrivesThroughItsAssociations)
{
    const auto controller = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    EXPECT_EQ(getNextArrayNumber(controller), 0);
    const auto array = controller->addChild(ATTR_VALUE_TYPE_ARRAY, {{ATTR_NAME_ARRAY_NUMBER, "3"}});
    controller->addChild(ATTR_VALUE_TYPE_ARRAY, {{ATTR_NAME_ARRAY_NUMBER, "0"}});
    EXPECT_EQ(getNextArrayNumber(controller), 4);

    const auto associate = [&](const char* name, std::initializer_list<const char*> bays) {
        const auto association = std::make_shared<Core::DeviceAssociation>(name);
        for (const char* bay : bays)
            association->AddDevice(
                controller->addChild(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, {{ATTR_NAME_BOX, "1"}, {ATTR_NAME_BAY, bay}}));
        array->AddAssociation(association);
    };
    associate(ASSOCIATION_DATA_DRIVE, {"2", "1"});
    associate(ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE, {"3"});
    const auto volume = array->addChild(ATTR_VALUE_TYPE_LOGICAL_DRIVE);

    EXPECT_EQ(getAssociatedDriveList(array, ASSOCIATION_DATA_DRIVE), "1:2,1:1");
    EXPECT_THAT(collectPhysicalDrives(array), ElementsAre(testing::_, testing::_, volume));
    EXPECT_FALSE(drivesHavePortAddress(controller));
    EXPECT_TRUE(drivesHaveBoxBayAddress(controller));
}

} // namespace
