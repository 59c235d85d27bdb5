#include "operations/config/logical_drive/unsupported.h"
#include "sim/bmic/features.h"
#include "tests/operations/config/volumes_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using LogicalDriveSettings = VolumesTest;

TEST_F(LogicalDriveSettings, RenumberingExchangesTwoDrivesInEveryFormOfTheTable)
{
    for (const unsigned limit : {32U, 64U, 256U}) {
        SCOPED_TRACE(limit);
        Sim::Machine server = raid5With({0, 1, limit - 1});
        server.controllers[0].maxLogicalDrives = limit;
        start(server);
        const auto renumberTo = [&](unsigned number) {
            return perform(logicalDrive(0), OPERATION_WRITE_REORDER_LOGICAL_DRIVE,
                           {{ATTR_NAME_DRIVE_NUMBER, std::to_string(number)}});
        };

        EXPECT_THAT(renumberTo(limit), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
        EXPECT_THAT(renumberTo(65536), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
        EXPECT_THAT(commands(anyWrite()), IsEmpty());

        EXPECT_THAT(renumberTo(limit - 1), Succeeds());
        EXPECT_EQ(volume(limit - 1).data, "volume 0");
        EXPECT_EQ(volume(0).data, "volume " + std::to_string(limit - 1));
        EXPECT_EQ(volume(1).data, "volume 1");
    }
}

TEST_F(LogicalDriveSettings, RenumberingNeedsTheFirmwaresSupport)
{
    Sim::Machine server = raid5With({0});
    setSupport(server.controllers[0], Sim::Feature::Reorder, false);
    start(server);

    EXPECT_THAT(availability(logicalDrive(), OPERATION_WRITE_REORDER_LOGICAL_DRIVE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE));
}

TEST_F(LogicalDriveSettings, ANameIsCutAndMadePrintable)
{
    const std::pair<std::string, std::string> kNames[] = {
        {"a\tb\x7F\xC3\xA9z", "a b   z"},
        {std::string(70, 'x'), std::string(64, 'x')},
        {"", ""},
    };
    start(raid5With({0}));
    for (const auto& [name, label] : kNames) {
        EXPECT_THAT(
            perform(logicalDrive(), OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME, {{ATTR_NAME_LOGICAL_DRIVE_NAME, name}}),
            Succeeds());
        EXPECT_EQ(volume(0).label, label);
    }
    EXPECT_THAT(perform(logicalDrive(), OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
}

TEST_F(LogicalDriveSettings, VisibilityIsWrittenOnlyWhereItChanges)
{
    const auto show = [&](Core::Device& device, const char* visible) {
        return perform(device, OPERATION_WRITE_SET_VOLUME_VISIBILITY, {{ATTR_NAME_VOLUME_VISIBLE, visible}});
    };
    start(raid5With({0, 1}));

    EXPECT_THAT(show(array(), "maybe"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_THAT(show(array(), ATTR_VALUE_VOLUME_VISIBLE_TRUE), Succeeds());
    EXPECT_THAT(show(logicalDrive(1), ATTR_VALUE_VOLUME_VISIBLE_FALSE), Succeeds());

    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kChangeConfiguration));
    EXPECT_TRUE(volume(1).hidden);
    EXPECT_EQ(volume(1).data, "volume 1");
    reenumerate();
    EXPECT_THAT(show(array(), ATTR_VALUE_VOLUME_VISIBLE_TRUE),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_VOLUME_VISIBILITY_NOT_CONSISTENT));
}

TEST_F(LogicalDriveSettings, AnOperationWithoutACommandSaysSo)
{
    start(raid5With({0}));
    const auto reenable = std::make_shared<Operations::WriteReenableLogicalDrive>();

    EXPECT_THAT(availability(logicalDrive(), reenable->name()), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED));
    EXPECT_THAT(logicalDrive().PerformOperation(reenable),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

} // namespace
