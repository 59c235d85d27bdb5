// Two steps whose statements have no keyword, so that no script can reach them.

#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "script/actioneers/controller/clearing.h"
#include "script/actioneers/controller/settings.h"
#include "script/model/controller.h"
#include "script/start_up.h"
#include "tests/support/library.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using testing::IsEmpty;

namespace {

struct UnscriptedSteps : LibraryTest {
    void startTool()
    {
        Sim::Machine server = machineWithDrives(3);
        server.controllers[0].mixedMode = true;
        start(server);
        initializeScriptOperations();
        reenumerate();
    }

    CError errors{"/dev/null"};
};

TEST_F(UnscriptedSteps, DrivesAreClearedPastAFailureButNotFromABadList)
{
    startTool();
    EXPECT_FALSE(clearDriveConfiguration(controller().GetOwner(), "1I:1:1, 1I:1:9", errors));
    EXPECT_THAT(opcodes(anyWrite()), IsEmpty());

    fail(anyWrite(), nth(2));
    EXPECT_TRUE(clearDriveConfiguration(controller().GetOwner(), "*", errors));
    EXPECT_EQ(opcodes(anyWrite()).size(), 3U);
    EXPECT_EQ(errors.errorCount(), 2U);
    EXPECT_EQ(errors.lastError(), CError::CannotClearDriveConfiguration);
}

TEST_F(UnscriptedSteps, OnlyAPortThatExistsGetsItsMode)
{
    startTool();
    const Controller model(controller().GetOwner());
    const auto apply = [&](const char* name) {
        const CommandType port{.m_type = CommandType::PORT, .m_section = CommandType::PORT_TYPE, .m_text = name};
        const CommandType mode{
            .m_type = CommandType::PORT_MODE, .m_section = CommandType::PORT_TYPE, .m_text = ATTR_VALUE_PORT_MODE_HBA};
        return applyControllerSettings({&model, {&port, &mode}}, errors);
    };

    EXPECT_TRUE(apply("9I"));
    EXPECT_THAT(opcodes(anyWrite()), IsEmpty());
    EXPECT_TRUE(apply("2I"));
    EXPECT_THAT(opcodes(anyWrite()), testing::Not(IsEmpty()));
}

} // namespace
