// The diagnostic report on an array controller.
#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "tests/support/library.h"
#include "tests/support/reports.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::Contains;
using testing::Not;

namespace {

struct ControllerReport : LibraryTest {
    Report report()
    {
        const auto result = perform(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
        EXPECT_THAT(result, Succeeds());
        return Report(result);
    }
};

TEST_F(ControllerReport, ShowsTheIdentityFirstAndThenEveryOtherStructureInItsOrder)
{
    start(R"({"controllers": [{"slot": 1, "model": "ISKARNE", "localNvram": "0102"}]})");
    const Report root = report();

    EXPECT_EQ(root(ATTR_NAME_TYPE), "TYPE_ARRAY_CONTROLLER");
    const Lines names = root.each(ATTR_NAME_NAME);
    const Lines always = {
        "IDENTIFY_CONTROLLER", "CACHE_CONFIG_STATUS",  "CONTROLLER_PARAMETERS", "MAINTENANCE_OPERATION",
        "MNP_STATUS",          "SUBSYSTEM_PARAMETERS", "SURFACE_STATUS",        "SENSE_EXPANSION_ABILITY",
        "VPD_PAGE_80",         "VPD_PAGE_83"};
    Lines inOrder;
    std::ranges::copy_if(names, std::back_inserter(inOrder),
                         [&](const std::string& name) { return std::ranges::find(always, name) != always.end(); });
    EXPECT_EQ(inOrder, always);
    EXPECT_EQ(names.front(), "IDENTIFY_CONTROLLER");
    EXPECT_THAT(names, Contains("ORBISK_LOCAL_NVRAM"));
}

TEST_F(ControllerReport, AControllerThatCanEraseAndSavePowerShowsEveryStructureAndSendsOnlyReads)
{
    start(R"({"controllers": [{"slot": 1, "model": "BEXOLA", "localNvram": "A5"}]})");
    static_cast<void>(availability(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    clearCommands();
    const Report root = report();

    EXPECT_EQ(root.each(ATTR_NAME_NAME),
              (Lines{"IDENTIFY_CONTROLLER", "CACHE_CONFIG_STATUS", "CONTROLLER_PARAMETERS", "MAINTENANCE_OPERATION",
                     "MNP_STATUS", "SUBSYSTEM_PARAMETERS", "SURFACE_STATUS", "SENSE_EXPANSION_ABILITY", "ERASE_STATE",
                     "VPD_PAGE_80", "VPD_PAGE_83", "ORBISK_LOCAL_NVRAM", "GET_POWER_MODE"}));
    for (const Sim::CommandRecord& command : commands())
        EXPECT_EQ(command.direction, Sim::Direction::In) << command.toLine();

    const Report nvram = root["ORBISK_LOCAL_NVRAM"];
    const Report log = nvram["ErrorLog"];
    ASSERT_EQ(log.childCount(), 16U);
    for (std::size_t entry = 0; entry < 16; ++entry)
        EXPECT_EQ(log.child(entry)(ATTR_NAME_OFFSET), std::to_string(12 * entry));
    const Report raw = nvram.child(nvram.childCount() - 1);
    EXPECT_EQ(raw(ATTR_NAME_NAME), "bNVRAMRawHexDump");
    EXPECT_EQ(raw(ATTR_NAME_SIZE), "8192");
    EXPECT_EQ(raw(ATTR_NAME_VALUE).size(), 40959U);
    EXPECT_TRUE(raw(ATTR_NAME_VALUE).starts_with("0xA5 0x00 "));
}

TEST_F(ControllerReport, ABoardOfTheOlderGenerationHasTheSmallerNvramWhateverItsFamilyButOne)
{
    struct Case {
        const char* model;
        std::size_t textLength; ///< 0: no local NVRAM.
    };
    for (const Case& test : {Case{"BEXOLA", 5119}, Case{"QUELMAR", 5119}, Case{"NESKOR", 0}}) {
        SCOPED_TRACE(test.model);
        start(R"({"controllers": [{"slot": 1, "model": ")" + std::string(test.model) + R"("}]})");
        static_cast<void>(availability(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
        // The board id as the identify data carry it: the vendor id comes first.
        patch(bmic(0x11), 26, {0x58, 0x76, 0x01, 0x40});
        const Report root = report();

        EXPECT_THAT(root.each(ATTR_NAME_NAME), Not(Contains("ORBISK_LOCAL_NVRAM")));
        const Report nvram = root["HALMIRE_LOCAL_NVRAM"];
        EXPECT_EQ(nvram.exists(), test.textLength != 0);
        if (!nvram.exists())
            continue;
        const Report raw = nvram.child(nvram.childCount() - 1);
        EXPECT_EQ(raw(ATTR_NAME_SIZE), "1024");
        EXPECT_EQ(raw(ATTR_NAME_VALUE).size(), test.textLength);
    }
}

TEST_F(ControllerReport, TheLocalNvramIsReadWholeAndAtLeastAsLongAsTheControllerHasTaught)
{
    struct Case {
        std::uint32_t learned;
        bool halmire;
        std::size_t transferred;
        std::uint32_t learnedAfter;
    };
    const Case cases[] = {
        {0, true, 1024, 1024},     {0, false, 8192, 8192},       {4096, true, 4096, 4096},
        {4096, false, 8192, 4096}, {16384, false, 16384, 16384},
    };
    start(R"({"controllers": [{"slot": 1, "model": "BEXOLA"}]})");
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.learned << (test.halmire ? " halmire" : " orbisk"));
        controller().setBufferSize(0x43, test.learned);
        clearCommands();
        const bool read = test.halmire ? SenseControllerCommand<HalmireLocalNVRAMTrait>().execute(controller())
                                       : SenseControllerCommand<OrbiskLocalNVRAMTrait>().execute(controller());

        EXPECT_TRUE(read);
        const auto sent = commands(bmic(0x43));
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_EQ(sent[0].length, test.transferred);
        EXPECT_EQ(controller().getBufferSize(0x43), test.learnedAfter);
    }
}

TEST_F(ControllerReport, OneFamilyHasNeitherMnpStatusNorLocalNvram)
{
    start(R"({"controllers": [{"slot": 1, "model": "NESKOR"}]})");
    const Lines names = report().each(ATTR_NAME_NAME);

    EXPECT_THAT(names, Not(Contains("MNP_STATUS")));
    EXPECT_THAT(names, Not(Contains("ORBISK_LOCAL_NVRAM")));
    EXPECT_THAT(names, Contains("SURFACE_STATUS"));
}

TEST_F(ControllerReport, AFailedIdentifyLeavesItsStatusAndTheRestFollows)
{
    start(R"({"controllers": [{"slot": 1, "model": "QUELMAR"}]})");
    static_cast<void>(availability(controller(), OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    fail(bmic(0x11));
    const Report root = report();

    EXPECT_TRUE(root.child(0)["bSenseKey"].exists());
    EXPECT_EQ(root.child(1)(ATTR_NAME_NAME), "CACHE_CONFIG_STATUS");
}

} // namespace
