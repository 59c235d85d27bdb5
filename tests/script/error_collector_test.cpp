#include "script/errors/error_collector.h"

#include "interface/vocabulary.h"
#include "script/switches.h"
#include "tests/support/process_status.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// A failure after the error that ends the run adds no error: the last error says, after its closing sentence and once
// each, what the later failures left unknown, naming another controller that one concerns, and the status stays its
// own. A step still tells that it failed by the
// count of errors, and a trial that is taken back takes its sentences back too. Before any error there is nothing to
// add to.
TEST(ErrorCollector, AFailureAfterTheRunsErrorSaysWhatItLeftUnknownInThatError)
{
    const Testing::TemporaryDirectory directory;
    {
        CError errors(directory.path("error.ini"));
        EXPECT_FALSE(errors.addLeftUnknown("Never said."));
        EXPECT_EQ(errors.errorCount(), 0U);
        errors.addWarning(CError::UsingRepeat);
        EXPECT_FALSE(errors.addLeftUnknown("Never said."));

        errors.setControllerContext("SLOT 1", "Q603");
        errors.addError(CError::CannotCreateLogicalDrive, ", Volume: 3");
        errors.addWarning(CError::UsingRepeat);
        EXPECT_TRUE(errors.addLeftUnknown("Not read."));
        EXPECT_TRUE(errors.addLeftUnknown("Not read."));
        {
            const CError::Trial takenBack(errors);
            EXPECT_TRUE(errors.addLeftUnknown("Taken back."));
            EXPECT_EQ(errors.errorCount(), 4U);
        }
        EXPECT_EQ(errors.errorCount(), 3U);
        errors.setControllerContext("SLOT 2", "Q603");
        EXPECT_TRUE(errors.addLeftUnknown("Not read."));
        errors.closeLastError("Made.");
        EXPECT_EQ(errors.lastError(), 2838);
    }
    EXPECT_EQ(directory.read("error.ini"), "Warning: (4004) Using Repeat function\n"
                                           "ERROR: (2838) Cannot create Logical Drive, Volume: 3. Made. Not read. Not "
                                           "read (Controller: Q603, SLOT 2).\tController: Q603, SLOT 1\n"
                                           "Warning: (4004) Using Repeat function\tController: Q603, SLOT 1\n");
}

// A detail that opens with a full stop, as a reason's sentence does, does not repeat the full stop that ends the
// message, with or without a blank after it. A message that ends in a blank alone keeps it, and any other detail
// follows the message as it is.
TEST(ErrorCollector, ADetailThatOpensWithAFullStopEndsTheMessagesSentence)
{
    const struct {
        CError::errorTypes code;
        const char* detail;
        const char* line;
    } kCases[] = {
        {CError::InvalidSpareActivationMode, ". The array is transforming.",
         "Invalid spare activation mode. The array is transforming."},
        {CError::InvalidSpareActivationMode, ".  WHY.", "Invalid spare activation mode.  WHY."},
        {CError::InvalidSpareActivationMode, ".", "Invalid spare activation mode."},
        {CError::InvalidSpareActivationMode, " Command \"X\" is not available.",
         "Invalid spare activation mode. Command \"X\" is not available."},
        {CError::SplitMirrorNotValid, ". The array is transforming.",
         "The SplitMirror command is not valid for the specified Array . The array is transforming."},
        {CError::InvalidConnectionName, ". The array is transforming.",
         "Invalid connection name. The array is transforming."},
        {CError::SplitMirrorNotValid, "No default devices found",
         "The SplitMirror command is not valid for the specified Array No default devices found"},
        {CError::SplitMirrorNotValid, ":  WHY.",
         "The SplitMirror command is not valid for the specified Array :  WHY."},
        {CError::CannotCreateLogicalDrive, ". The array is transforming.",
         "Cannot create Logical Drive. The array is transforming."},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.detail);
        const Testing::TemporaryDirectory directory;
        {
            CError errors(directory.path("error.ini"));
            errors.addError(row.code, row.detail);
        }
        EXPECT_EQ(directory.read("error.ini"), "ERROR: (" + std::to_string(row.code) + ") " + row.line + "\n");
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
    // One that was opened but not written whole says so after its lines.
    const std::pair<const char*, const char*> cases[] = {
        {"/nonexistent/error.ini", ""},
        {"/dev/full",
         "ERROR: (3002) Command Failed, the error file could not be written: No space left on device, File name: "
         "/dev/full\n"},
    };
    for (const auto& [file, after] : cases) {
        testing::internal::CaptureStderr();
        CError(file).addError(CError::InvalidRaid);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("ERROR: (2842) Invalid Raid\n") + after) << file;
    }
}

// A list that would take the place of the run's script or its capture goes to standard error, by whatever name the
// error file and that file are given; any other file takes it.
TEST(ErrorCollector, NeverWritesItsListOverTheScriptOrTheCapture)
{
    const Testing::TemporaryDirectory directory;
    const std::string script = directory.write("script.ini", "Raid= 5\n");
    const std::pair<std::string, bool> cases[] = {
        {script, true},
        {directory.path("./script.ini"), true},
        {directory.path("other.ini"), false},
    };
    for (const auto& [file, isTheScript] : cases) {
        testing::internal::CaptureStderr();
        {
            CError errors(file);
            errors.addFileOfTheJob(script);
            errors.addError(CError::InvalidRaid);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), isTheScript ? "ERROR: (2842) Invalid Raid\n" : "") << file;
        EXPECT_EQ(directory.read("script.ini"), "Raid= 5\n") << file;
    }
    EXPECT_EQ(directory.read("other.ini"), "ERROR: (2842) Invalid Raid\n");
}

std::atomic<bool> g_signalled{false};

void noteSignal(int /*signalNumber*/)
{
    g_signalled = true;
}

/// Whether the thread waits for the file to take what it writes.
bool waitsInAWrite(pid_t thread)
{
    return Testing::sleepsIn(thread, {SYS_write, SYS_ppoll});
}

// A signal that comes while the file is written does not cut it: the lines are not cut off, nor the file left empty
// by its opening, and the write is not taken for one that failed. The file is a pipe that is full, so that the write
// waits until the test reads; a signal reaches the handler during that wait, which may never end by itself, and the
// write goes on where the handler returns.
TEST(ErrorCollector, ASignalLeavesTheFileWhole)
{
    const Testing::TemporaryDirectory directory;
    const std::string path = directory.path("error.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int pipe = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    std::size_t filler = 0;
    const char block[512] = {};
    for (ssize_t written = 0; (written = ::write(pipe, block, sizeof block)) > 0;)
        filler += static_cast<std::size_t>(written);

    struct sigaction action = {};
    action.sa_handler = noteSignal; // Without SA_RESTART: a write that the handler interrupts fails.
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
    g_signalled = false;

    std::atomic<pid_t> writerThread{0};
    std::atomic<bool> isDone{false};
    CError::errorTypes outcome = CError::NoError;
    std::thread writer([&] {
        writerThread = static_cast<pid_t>(::syscall(SYS_gettid));
        CError errors(path);
        errors.addError(CError::InvalidAction, ", first");
        outcome = errors.finish();
        isDone = true;
    });
    while (writerThread == 0 || !waitsInAWrite(writerThread))
        sched_yield();
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    // Until the signal either has been handled or waits for the write: read sooner, and the write could go on before
    // the signal reached it.
    while (!g_signalled && !Testing::holdsBack(writerThread, SIGUSR1))
        sched_yield();

    std::string received;
    // All that the writer wrote is in the pipe once it is done: it ends with the first read after that which finds
    // none.
    for (char buffer[512];;) {
        const bool wasDone = isDone;
        const ssize_t got = ::read(pipe, buffer, sizeof buffer);
        if (got > 0)
            received.append(buffer, static_cast<std::size_t>(got));
        else if (wasDone)
            break;
        else
            sched_yield();
    }
    writer.join();
    ::close(pipe);
    ::sigaction(SIGUSR1, &before, nullptr);

    ASSERT_GE(received.size(), filler);
    EXPECT_EQ(received.substr(filler), "ERROR: (2817) Invalid Action, first\n");
    EXPECT_EQ(outcome, CError::InvalidAction);
    EXPECT_TRUE(g_signalled) << "the signal was lost";
}

void noteSignalOnStandardError(int /*signalNumber*/)
{
    static_cast<void>(::write(STDERR_FILENO, "signal\n", 7));
    g_signalled = true;
}

// A pipe whose reader goes before the list is in takes no more of it: the list goes to standard error. A signal that
// came while the pipe took nothing has reached the handler by then, and nothing waits for a reader that will not come.
TEST(ErrorCollector, PutsAListThatAPipeStopsTakingOnStandardError)
{
    const Testing::TemporaryDirectory directory;
    const std::string path = directory.path("error.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    struct sigaction ignored = {};
    ignored.sa_handler = SIG_IGN;
    struct sigaction pipeBefore = {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignored, &pipeBefore), 0);
    struct sigaction action = {};
    action.sa_handler = noteSignalOnStandardError;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
    g_signalled = false;

    // More than the pipe holds, so that the write waits for the reader.
    const std::string detail = ", " + std::string(100, 'x');
    std::string list;
    testing::internal::CaptureStderr();
    std::atomic<pid_t> writerThread{0};
    std::atomic<bool> isDone{false};
    CError::errorTypes outcome = CError::NoError;
    std::thread writer([&] {
        writerThread = static_cast<pid_t>(::syscall(SYS_gettid));
        CError errors(path);
        for (int entry = 0; entry < 1000; ++entry)
            errors.addError(CError::InvalidAction, detail);
        outcome = errors.finish();
        isDone = true;
    });
    while (writerThread == 0 || !waitsInAWrite(writerThread))
        sched_yield();
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    while (!g_signalled && !Testing::holdsBack(writerThread, SIGUSR1))
        sched_yield();
    EXPECT_TRUE(g_signalled) << "the signal waits for a pipe that takes nothing";
    ::close(reader);

    bool waitedForAReader = false;
    while (!isDone && !waitedForAReader) {
        waitedForAReader = Testing::sleepsIn(writerThread, {SYS_openat});
        sched_yield();
    }
    if (waitedForAReader)
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK); // Lets it go on.
    writer.join();
    if (waitedForAReader)
        ::close(reader);
    const std::string shown = testing::internal::GetCapturedStderr();
    ::sigaction(SIGUSR1, &before, nullptr);
    ::sigaction(SIGPIPE, &pipeBefore, nullptr);

    EXPECT_FALSE(waitedForAReader) << "the run waited for another reader of the pipe";
    for (int entry = 0; entry < 1000; ++entry)
        list += "ERROR: (2817) Invalid Action" + detail + "\n";
    // The signal, then the list whole, and what says that the file did not take it.
    EXPECT_EQ(shown.find("signal\n" + list), 0U);
    EXPECT_EQ(shown.substr(std::min(list.size() + 7, shown.size())),
              "ERROR: (3002) Command Failed, the error file could not be written: Broken pipe, File name: " + path +
                  "\n");
    EXPECT_EQ(outcome, CError::InvalidAction);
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
