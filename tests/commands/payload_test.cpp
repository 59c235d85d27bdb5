#include "commands/command_mod.h"
#include "commands/dictionary/member_value.h"
#include "commands/dictionary/type_proxy.h"
#include "commands/encryption_traits.h"
#include "commands/payloads.h"
#include "commands/performance_sample.h"
#include "commands/traits.h"

#include <gtest/gtest.h>

namespace {

class Dictionary : public testing::Test {
    void SetUp() override { Interface::CommandMod::initialize(false); }
};

TEST_F(Dictionary, HoldsEveryPayloadOnce)
{
    Interface::CommandMod::initialize(true);
    EXPECT_FALSE(Interface::CommandMod::isProfilingEnabled());
    EXPECT_EQ(structureInstanceCount, 112u);
    EXPECT_EQ(memberInstanceCount, 1380u);

    const StructureHandle clear = findStructure("CLEAR_CONTROLLER_CONFIG", nullptr);
    const auto names = getStructureMembers(clear);
    EXPECT_EQ(clear.index, 18u);
    EXPECT_EQ(getStructureSize(clear), 512u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"dwActionBits", "dwDriveSpecifier", "reserved1"}));
    EXPECT_STREQ(findMember(findStructure("SUBSYSTEM_PARAMETERS", nullptr), "reserved2")->type, "RESERVED []");
}

TEST_F(Dictionary, UnknownStructureHasNoSizeAndNoMembers)
{
    const StructureHandle unknown = findStructure("SCSI_DEVICE_INFO", nullptr);
    EXPECT_FALSE(unknown.found());
    EXPECT_EQ(getStructureSize(unknown), 0u);
    EXPECT_TRUE(getStructureMembers(unknown).empty());
    EXPECT_FALSE(getMemberInfo(unknown, "bDeviceType"));
    EXPECT_EQ(getMemberValue(unknown, "bDeviceType"), "");
}

TEST_F(Dictionary, MembersRegisteredAlternatelyStayWithTheirOwnStructure)
{
    addStructure("LOOKUP_TEST_FIRST");
    addStructure("LOOKUP_TEST_SECOND");
    addMember("LOOKUP_TEST_FIRST", "bOne", 0, 1, "KV_BYTE");
    addMember("LOOKUP_TEST_SECOND", "bOne", 0, 1, "KV_BYTE");
    addMember("LOOKUP_TEST_SECOND", "wTwo", 2, 2, "KV_WORD");
    addMember("LOOKUP_TEST_FIRST", "dwThree", 4, 4, "KV_DWORD");

    const StructureHandle first = findStructure("LOOKUP_TEST_FIRST", nullptr);
    const StructureHandle second = findStructure("LOOKUP_TEST_SECOND", nullptr);
    const auto names = getStructureMembers(first);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"bOne", "dwThree"}));
    EXPECT_EQ(findMember(first, "dwThree")->offset, 4u);
    EXPECT_EQ(findMember(second, "wTwo")->offset, 2u);
    EXPECT_EQ(findMember(first, "wTwo"), nullptr);
    EXPECT_EQ(findMember(second, "dwThree"), nullptr);
    EXPECT_EQ(findMember(first, "bOne")->structureIndex, first.index);
    EXPECT_EQ(findMember(second, "bOne")->structureIndex, second.index);
    EXPECT_FALSE(findStructure("LOOKUP_TEST", nullptr).found());
}

TEST_F(Dictionary, MembersGoThroughTheFirstProxyOfTheirTypeOrAreDumped)
{
    TypeProxyFactory::registerTypeProxy(std::make_shared<NumberTypeProxy<uint32_t>>("DWORD"));
    TypeProxyFactory::registerTypeProxy(std::make_shared<HexTypeProxy>("DWORD"));

    PASS_THROUGH_SPECIAL_INQUIRY answer{};
    const StructureHandle outer = findStructure("PASS_THROUGH_SPECIAL_INQUIRY", &answer);
    setMemberValue(outer, "dwInquirySenseInfo", "  0X0000AB1f 0x99");
    EXPECT_EQ(answer.dwInquirySenseInfo, 0xAB1Fu);
    EXPECT_EQ(getMemberValue(outer, "dwInquirySenseInfo"), "0x0000AB1F");
    EXPECT_TRUE(getMemberInfo(outer, "standardInquiryResponse")->isStructure);

    const StructureHandle inner = findStructure("SCSI_STANDARD_INQUIRY_DATA", &answer.standardInquiryResponse);
    setMemberValue(inner, "deviceInfo", "0x12 junk 0xAB");
    EXPECT_EQ(getMemberInfo(inner, "deviceInfo")->type, "[unknown]");
    EXPECT_EQ(getMemberValue(inner, "deviceInfo"), "0x12 0x00 0xAB 0x00 0x00 0x00 0x00 0x00");
}

TEST(Payloads, LaterFlagWordsCountOnlyWhereTheAnswerReachesThem)
{
    IDENTIFY_CONTROLLER identity{};
    identity.dwFixedStructureLength = 287;
    EXPECT_FALSE(evenMoreControllerFlags(identity));

    identity.dwYetMoreControllerFlags = 1u << 20;
    EXPECT_TRUE(extraControllerFlags(identity));
    identity.dwFixedStructureLength = 286;
    EXPECT_FALSE(extraControllerFlags(identity));
    EXPECT_TRUE(evenMoreControllerFlags(identity));
}

TEST(Payloads, CountsFromTheControllerAreCutToTheirArrays)
{
    SUBSYSTEM_PARAMETERS subsystem{};
    subsystem.bInternalPortCount = 200;
    EXPECT_EQ(internalPortCount(subsystem), 8u);

    ENCRYPTION_ROLE_ATTRIBUTES roles{};
    roles.dwNumberOfROles = 11;
    EXPECT_EQ(roleCount(roles), 10u);

    for (const auto& [length, count] : {std::pair<uint16_t, size_t>{0, 0}, {15, 0}, {23, 2}, {500, 4}}) {
        LU_CACHE_RAM_INFO info{};
        info.wValidDataLength = length;
        EXPECT_EQ(algorithmCount(info), count) << length;
    }
}

TEST(PerformanceSample, LayoutFollowsTheVersion)
{
    struct Case {
        uint32_t version, volumeOffset, volumeBytes, physicalOffset, physicalBytes;
    };
    const Case cases[] = {{100, 88, 32, 88 + 64 * 64, 0},
                          {104, 88, 56, 88 + 64 * 64, 20},
                          {105, 200, 56, 900, 20},
                          {110, 200, 320, 900, 28}};

    PMS_RECORD header{};
    header.dwOffsetToVolumeData = 200;
    header.dwOffsetToPhysicalData = 900;
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.version);
        header.dwStructureVersion = expected.version;
        const PmsSampleLayout layout = SamplePMSDataTrait::convertByteOrder(header, true, 64, 256);
        EXPECT_EQ(layout.volumes.offset, expected.volumeOffset);
        EXPECT_EQ(layout.volumes.validBytes, expected.volumeBytes);
        EXPECT_EQ(layout.physicalDrives.offset, expected.physicalOffset);
        EXPECT_EQ(layout.physicalDrives.validBytes, expected.physicalBytes);
    }
}

TEST(PerformanceSample, RecordsEndWithTheirValidBytesAndWithTheBuffer)
{
    PMS_RECORD header{};
    header.dwStructureVersion = 108;
    const PmsSampleLayout layout = SamplePMSDataTrait::convertByteOrder(header, false, 64, 256);
    const std::vector<uint8_t> sample(88 + 96 + 83, 0x01);

    EXPECT_EQ(layout.volume(sample, 0)->dwFlushReadRequests, 0x01010101u);
    EXPECT_EQ(layout.volume(sample, 0)->dwCoalescedRequests, 0u);
    EXPECT_FALSE(layout.volume(sample, 1));
    EXPECT_FALSE(layout.physicalDrive(sample, 0));
}

} // namespace
