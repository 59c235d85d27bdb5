// The diagnostic report on an array controller.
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
