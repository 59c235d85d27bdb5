#include "script/errors/error_collector.h"

#include "interface/vocabulary.h"
#include "script/switches.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

using namespace Interface::Vocabulary;

namespace {

TEST(ErrorCollector, WritesEntriesInOrderWithTheContextOfTheirTime)
{
    const Testing::TemporaryDirectory directory;
    {
        CError errors(directory.write("error.ini", "from an earlier run\n"));
        errors.addError(CError::InvalidAction, ", first");
        errors.setControllerContext("SLOT 1", "Q603");
        errors.addError(CError::CannotCreateLogicalDrive);
        errors.setControllerContext("", "Q603");
        errors.addLineWarning(CError::ParameterNotModifiable, 12, ", 100%s");
        EXPECT_EQ(errors.lastError(), 2838);
    }
    EXPECT_EQ(directory.read("error.ini"), "ERROR: (2817) Invalid Action, first\n"
                                           "ERROR: (2838) Cannot create Logical Drive\tController: Q603, SLOT 1\n"
                                           "Warning: (4009) This parameter cannot be modified Line = 12, 100%s\n");
}

TEST(ErrorCollector, LeavesAnOldFileAloneWhenNothingIsRecorded)
{
    const Testing::TemporaryDirectory directory;
    {
        CError errors(directory.write("error.ini", "old"));
        NOWARNINGS = true;
        errors.addWarning(CError::UsingRepeat);
        NOWARNINGS = false;
        EXPECT_FALSE(errors.hasWarnings());
    }
    EXPECT_EQ(directory.read("error.ini"), "old");
}

TEST(ErrorCollector, FallsBackOnStandardErrorWhenTheFileCannotBeWritten)
{
    for (const char* file : {"/nonexistent/error.ini", "/dev/full"}) {
        testing::internal::CaptureStderr();
        CError(file).addError(CError::InvalidRaid);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: (2842) Invalid Raid\n") << file;
    }
}

TEST(ErrorCollector, WordsReasons)
{
    const std::pair<const char*, const char*> cases[] = {
        {ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED, ". The Array Controller is not configured."},
        {"ATTR_VALUE_UNAVAILABLE_REASON_NO_SUCH_THING", "  NO SUCH THING"},
        {"ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT", "  INVALID ARGUMENT"},
        {"ALPHA_BETA", " ALPHA BETA"},
        {"", " "},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(CError::getReasonText(key), text);
}

} // namespace
