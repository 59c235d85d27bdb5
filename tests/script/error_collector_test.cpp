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

// The sentence that closes the last error follows its detail as a sentence of its own, however long the detail is, and
// comes before the context. The error before it and the warning after it stay as they were. A detail of marks alone
// says nothing, closed or not; a value that the script gave stands as it was typed, marks, blanks and all, unless it is
// blank.
TEST(ErrorCollector, ClosesTheLastErrorWithASentenceOfItsOwn)
{
    const std::string longDetail = ", " + std::string(9000, 'x');
    const struct {
        const char* form;
        std::string detail;
        std::string open;            ///< The detail as the line shows it.
        std::string closed;          ///< The same, and what follows it.
        const char* value = nullptr; ///< Of the script, quoted after the detail.
    } kCases[] = {
        {"no detail", "", "", ". Made."},
        {"a full stop", ", Volume: 3.", ", Volume: 3.", ", Volume: 3. Made."},
        {"a label without its value", " Error = ", " Error = ", " Error =. Made."},
        {"a colon before an empty reason", ": ", "", ". Made."},
        {"a comma before an empty list", ", ", "", ". Made."},
        {"a blank before an empty list", " ", "", ". Made."},
        {"a colon before an empty reason and its full stop", ":  .", ".", ". Made."},
        {"a name that ends in full stops", ", File: x..", ", File: x..", ", File: x.. Made."},
        {"marks that lead into nothing", ": .", ".", ". Made."},
        {"a value of marks alone", ": ", ": .", ": . Made.", "."},
        {"a value of marks alone after a comma", ", ", ", :", ", :. Made.", ":"},
        {"a value of marks alone after a blank", " :", " ::", " ::. Made.", ":"},
        {"a value with blanks around it", ": ", ":  . ", ":  . Made.", " . "},
        {"an empty value", " :", "", ". Made.", ""},
        {"a blank value", ": ", "", ". Made.", "  "},
        {"a blank after the full stop", ", Volume: 3. ", ", Volume: 3. ", ", Volume: 3. Made."},
        {"a cut", longDetail, longDetail.substr(0, 8191), longDetail.substr(0, 8191) + ". Made."},
    };
    for (const auto& row : kCases) {
        for (const bool isClosed : {false, true}) {
            SCOPED_TRACE(std::string(row.form) + (isClosed ? ", closed" : ""));
            const Testing::TemporaryDirectory directory;
            {
                CError errors(directory.path("error.ini"));
                errors.addError(CError::InvalidAction);
                errors.setControllerContext("SLOT 1", "Q603");
                if (row.value)
                    errors.addErrorQuoting(CError::CannotCreateLogicalDrive, row.detail, row.value);
                else
                    errors.addError(CError::CannotCreateLogicalDrive, row.detail);
                errors.addWarning(CError::UsingRepeat);
                if (isClosed)
                    errors.closeLastError("Made.");
            }
            EXPECT_EQ(directory.read("error.ini"), "ERROR: (2817) Invalid Action\n"
                                                   "ERROR: (2838) Cannot create Logical Drive" +
                                                       (isClosed ? row.closed : row.open) +
                                                       "\tController: Q603, SLOT 1\n"
                                                       "Warning: (4004) Using Repeat function\tController: Q603, "
                                                       "SLOT 1\n");
        }
    }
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
