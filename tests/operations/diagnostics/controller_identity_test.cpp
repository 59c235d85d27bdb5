// What the controller's report says of its identify data: flags, redundancy, drive maps and encryption status.
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "tests/support/library.h"
#include "tests/support/reports.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;

namespace {

constexpr std::uint8_t kIdentify = 0x11;

// The members explained, with their offsets in the identify data.
struct Member {
    const char* name;
    std::size_t offset;
    std::size_t size;
};

constexpr Member kStatusMembers[] = {
    {"bSwappedCableFlags", 30, 1},
    {"bExpandDisableCode", 43, 1},
    {"bSupportedRedundantControllerModes", 105, 1},
    {"bCurrentRedundantControllerMode", 106, 1},
    {"bRedundantControllerStatus", 107, 1},
    {"bRedundantFailureReason", 108, 1},
    {"bMoreSwappedCableFlags", 114, 1},
    {"wYetMoreSwappedCableFlags", 234, 2},
    {"bCurrentControllerMode", 292, 1},
};

constexpr Member kFlagMembers[] = {
    {"bControllerFlags", 41, 1},           {"bMoreControllerFlags", 145, 1},   {"dwYetMoreControllerFlags", 184, 4},
    {"dwEvenMoreControllerFlags", 268, 4}, {"dwExtraControllerFlags", 286, 4},
};

/// At most 8 bytes.
Sim::Bytes little(std::uint64_t value, std::size_t size)
{
    Sim::Bytes bytes(size);
    for (std::size_t byte = 0; byte < size; ++byte)
        bytes[byte] = static_cast<std::uint8_t>(value >> 8 * byte);
    return bytes;
}

struct ControllerIdentity : LibraryTest {
    /// Drives 0 to 2; `profile` adds to the controller.
    void startWith(const std::string& profile = "")
    {
        start(R"({"controllers": [{"slot": 1, "model": "BEXOLA")" + profile + R"(, "drives": [
            {"port": "1I", "box": 1, "bay": 1, "blocks": 10000000}, {"port": "1I", "box": 1, "bay": 2, "blocks": 10000000},
            {"port": "1I", "box": 1, "bay": 3, "blocks": 10000000}]}]})");
        // Enabled now, so that the answers changed below reach the report and not the discovery before it.
        static_cast<void>(availability(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    }

    void set(std::size_t offset, std::uint64_t value, std::size_t size = 1)
    {
        patch(bmic(kIdentify), offset, little(value, size));
    }

    Report identity()
    {
        const auto result = perform(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
        EXPECT_THAT(result, Succeeds());
        return Report(result)["IDENTIFY_CONTROLLER"];
    }

    static std::size_t bitNodes(const Report& identity, std::span<const Member> members)
    {
        std::size_t count = 0;
        for (const Member& member : members)
            count += identity[member.name].childCount();
        return count;
    }
};

TEST_F(ControllerIdentity, EveryBitWithAMeaningGetsANodeAndTheLaterFlagWordsOnlyWhereTheLengthReachesThem)
{
    struct Case {
        std::uint32_t fixedLength;
        std::size_t flagNodes;
    };
    for (const Case& test : {Case{287, 64}, Case{286, 57}, Case{268, 47}}) {
        SCOPED_TRACE(test.fixedLength);
        startWith();
        for (const auto members : {std::span<const Member>(kStatusMembers), std::span<const Member>(kFlagMembers)}) {
            for (const Member& member : members)
                set(member.offset, ~std::uint64_t{0}, member.size);
        }
        set(240, test.fixedLength, 4);
        const Report identity = this->identity();

        EXPECT_EQ(bitNodes(identity, kStatusMembers), 38U);
        EXPECT_EQ(bitNodes(identity, kFlagMembers), test.flagNodes);
        EXPECT_EQ(identity["bRedundantFailureReason"](ATTR_NAME_META_VALUE),
                  "REDUNDANCY_STATE=REDUNDANCY_STATE_FAIL_UNKNOWN_REASON");
        EXPECT_EQ(identity["bRedundantFailureReason"](ATTR_NAME_STATUS), "STATUS_CRITICAL");
        EXPECT_EQ(identity["dwYetMoreControllerFlags"].child(0).text(),
                  "BIT_POSITION META_VALUE=CONTROLLER_FLAG=CONTROLLER_FLAG_RAID_WITH_PARITY_NOT_SUPPORTED "
                  "STATUS=STATUS_INFORMATIONAL VALUE=0");
        EXPECT_EQ(identity["dwYetMoreControllerFlags"].child(30).entry(ATTR_NAME_VALUE).toString(), "31");
    }
}

TEST_F(ControllerIdentity, TheRedundancyModeIsReadFromTheRedundancyByteAndShownUnderTheControllerMode)
{
    startWith();
    set(106, 2);
    set(292, 1); // HBA mode, which says nothing of redundancy.
    const Report identity = this->identity();

    EXPECT_EQ(identity["bCurrentControllerMode"].lines(),
              Lines{"BIT_POSITION META_VALUE=REDUNDANCY_MODE=REDUNDANCY_MODE_PRIMARY_SECONDARY VALUE=1"});
    EXPECT_EQ(identity["bCurrentControllerMode"](ATTR_NAME_META_VALUE), "<none>");
    EXPECT_EQ(identity["bCurrentRedundantControllerMode"].childCount(), 0U);
}

TEST_F(ControllerIdentity, ASingleControllerIsNotRedundantAndTellsOnlyWhereItSits)
{
    startWith();
    set(292, 0x0B);
    set(108, 8);
    const Report identity = this->identity();

    EXPECT_EQ(identity["bCurrentControllerMode"](ATTR_NAME_META_VALUE),
              "REDUNDANCY_MODE=REDUNDANCY_MODE_NOT_REDUNDANT");
    EXPECT_EQ(identity["bCurrentControllerMode"].childCount(), 0U);
    EXPECT_EQ(identity["bRedundantControllerStatus"].lines(),
              Lines{"BIT_POSITION META_VALUE=CONTROLLER_STATUS=CONTROLLER_STATUS_LOCATION_EXTERNAL VALUE=0"});
    EXPECT_EQ(identity["bRedundantFailureReason"](ATTR_NAME_META_VALUE),
              "REDUNDANCY_STATE=REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY");
    EXPECT_EQ(identity["bRedundantFailureReason"](ATTR_NAME_VALUE), "0x08"); // As dumped.
}

TEST_F(ControllerIdentity, EachDriveOfTheFixedMapsIsTiedToItsNumberWhateverTheControllerHolds)
{
    startWith(R"(, "maxPhysicalDrives": 32)");
    set(86 + 15, 0x80); // Drive 127 in the non-disk map of a controller of 32 drives.
    const Report identity = this->identity();

    EXPECT_EQ(identity["pbBigDrivePresentMap"].each(ATTR_NAME_VALUE), (Lines{"0", "1", "2"}));
    EXPECT_EQ(identity["pbBigDrivePresentMap"].child(2).text(), "BIT_POSITION ASSOCIATION={DEVICE_NUMBER=2} VALUE=2");
    EXPECT_TRUE(identity["pbBigDrivePresentMap"].child(0).entry(ATTR_NAME_VALUE).get<std::uint16_t>());
    EXPECT_EQ(identity["pbBigNonDiskMap"].each(ATTR_NAME_VALUE), Lines{"127"});
    EXPECT_EQ(identity["pbBigExternalDriveMap"].childCount(), 0U);
}

TEST_F(ControllerIdentity, ALargeControllerShowsItsExtendedMapsFromInsideTheAnswerOnly)
{
    constexpr std::size_t kPresentMapPosition = 162;
    constexpr std::size_t kFreeSpace = 400; // In the reserved end of the fixed part.

    startWith(R"(, "maxPhysicalDrives": 129)");
    set(kPresentMapPosition, kFreeSpace, 2);
    patch(bmic(kIdentify), kFreeSpace, Sim::Bytes(16));
    set(kFreeSpace + 16, 0x04); // Drive 130, beyond the last that the controller supports.
    Report identity = this->identity();
    const Report present = identity["bExtendedDrivePresentMap"];

    EXPECT_EQ(present(ATTR_NAME_SIZE), "136");
    EXPECT_EQ(present(ATTR_NAME_OFFSET), "400");
    EXPECT_TRUE(present.entry(ATTR_NAME_OFFSET).get<std::uint16_t>());
    EXPECT_EQ(present.lines(), Lines{"BIT_POSITION ASSOCIATION={DEVICE_NUMBER=130} VALUE=130"});
    const Lines added = {"bExtendedDrivePresentMap", "bExtendedExternalDriveMap", "bExtendedNonDiskMap",
                         "bExtendedZonedInDriveMap"};
    const Lines names = identity.each(ATTR_NAME_NAME);
    EXPECT_EQ(Lines(names.end() - 4, names.end()), added);

    set(kPresentMapPosition, 0, 2); // No such map: not the first bytes of the answer.
    EXPECT_FALSE(this->identity()["bExtendedDrivePresentMap"].exists());

    set(kPresentMapPosition, 0xFFFF, 2);
    identity = this->identity();
    std::string zeros = "0x00";
    for (int byte = 1; byte < 17; ++byte)
        zeros += " 0x00";
    EXPECT_EQ(identity["bExtendedDrivePresentMap"](ATTR_NAME_VALUE), zeros);
    EXPECT_EQ(identity["bExtendedDrivePresentMap"].childCount(), 0U);
}

TEST_F(ControllerIdentity, TheEncryptionStatusIsExplainedOnlyOnAControllerOfMoreThan128Drives)
{
    constexpr std::uint32_t kEnabledAndPasswordAndBitsWithoutRows = 1U << 0 | 1U << 25 | 1U << 1 | 1U << 31;

    for (const unsigned maxDrives : {128U, 129U}) {
        SCOPED_TRACE(maxDrives);
        startWith(R"(, "maxPhysicalDrives": )" + std::to_string(maxDrives));
        set(282, kEnabledAndPasswordAndBitsWithoutRows, 4);
        const Report identity = this->identity();

        EXPECT_EQ(identity["dwEncryptionStatus"](ATTR_NAME_VALUE), "0x82000003");
        if (maxDrives == 128) {
            EXPECT_EQ(identity["dwEncryptionStatus"].childCount(), 0U);
            EXPECT_FALSE(identity["bExtendedDrivePresentMap"].exists());
            continue;
        }
        EXPECT_EQ(identity["dwEncryptionStatus"].lines(),
                  (Lines{"BIT_POSITION META_VALUE=CONTROLLER_ENCRYPTION_STATUS=CONTROLLER_ENCRYPTION_STATUS_ENCRYPTION_"
                         "ENABLED VALUE=0",
                         "BIT_POSITION META_VALUE=CONTROLLER_ENCRYPTION_STATUS=CONTROLLER_ENCRYPTION_STATUS_"
                         "CONTROLLER_PASSWORD_ENABLED VALUE=25"}));
        EXPECT_EQ(identity["bExtendedDrivePresentMap"].each(ATTR_NAME_VALUE), (Lines{"0", "1", "2"}));
        EXPECT_EQ(identity["bExtendedZonedInDriveMap"].each(ATTR_NAME_VALUE), (Lines{"0", "1", "2"}));
    }
}

} // namespace
