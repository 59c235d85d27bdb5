// A run that waits for a file that may never take what it writes, or for its user, ends on a signal as any other wait
// does: with the signal's number and its locks released, so that the next run is not refused. A signal that comes
// after the job has changed something still leaves an error file that says what it changed.

#include "tests/support/command_runner.h"
#include "tests/support/locations.h"
#include "tests/support/process_status.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Testing;
using testing::HasSubstr;

namespace {

constexpr char kErrorPipe[] = "error-pipe";

/// Where a run may wait for a file, or for its user.
constexpr std::initializer_list<long> kWaits = {SYS_openat, SYS_write, SYS_ppoll, SYS_read};

/// Starts the simulated tool on the runner's machine, in its directory, with standard input from `input` (/dev/null
/// where it is -1) and standard error on `diagnostics` (a file where it is -1), and gives its process.
pid_t start(const CommandRunner& tool, Arguments arguments, int input = -1, int diagnostics = -1)
{
    arguments.insert(arguments.begin(), programPath("vxqdmscripting-sim"));
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    constexpr int kCreate = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, tool.path().c_str());
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "stdout.txt", kCreate, S_IRUSR | S_IWUSR);
    if (diagnostics >= 0)
        posix_spawn_file_actions_adddup2(&actions, diagnostics, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "stderr.txt", kCreate, S_IRUSR | S_IWUSR);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0);
    return error == 0 ? child : -1;
}

/// The locks that a killed run left: they would refuse every later run on the machine.
void removeLocksLeftBy(const CommandRunner& tool)
{
    std::ostringstream prefix;
    prefix << "sem.sim." << std::hex << std::hash<std::string>()(std::filesystem::canonical(tool.path("machine.json")))
           << ".";
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        if (entry.path().filename().string().starts_with(prefix.str()))
            std::filesystem::remove(entry.path());
    }
}

/// Sends the run SIGTERM once it waits, and gives the status that it ends with; none where the signal waits for the
/// wait to end, or was taken and the run waits on. Such a run is killed.
std::optional<int> statusOnATerminationWhileItWaits(const CommandRunner& tool, pid_t child)
{
    int status = 0;
    while (!sleepsIn(child, kWaits)) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ADD_FAILURE() << "the run ended before it waited: " << status;
            return std::nullopt;
        }
        sched_yield();
    }
    ::kill(child, SIGTERM);
    while (::waitpid(child, &status, WNOHANG) != child) {
        // A run that sleeps in a wait once it has taken the signal, or while it holds it back, waits on for good. One
        // that took it meanwhile no longer sleeps there, unless it did not end.
        const bool isTaken = !isPending(child, SIGTERM);
        const bool isHeld = blocks(child, SIGTERM);
        if ((isTaken || isHeld) && sleepsIn(child, kWaits)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            removeLocksLeftBy(tool);
            return std::nullopt;
        }
        sched_yield();
    }
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

/// Fills the pipe that the descriptor, which does not block, writes to.
void fill(int pipe)
{
    const char block[512] = {};
    while (::write(pipe, block, sizeof block) > 0) {
    }
}

/// Fills the FIFO and gives a descriptor that holds it open, read by nobody.
int fullPipe(const std::string& path)
{
    const int pipe = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(pipe, 0);
    fill(pipe);
    return pipe;
}

// The error file is a FIFO that nobody opens, or a pipe that is full and that nobody reads; or it cannot be opened,
// and standard error is such a pipe. A run that waits for it, as it ends or while it says what a first signal stopped,
// ends on a later signal with that signal's number, and frees its locks.
TEST(SignalledWaits, ASignalEndsTheWaitForAnErrorFileThatTakesNothing)
{
    const std::string server = example("blank.json");
    CommandRunner tool(server);
    tool.write("automatic.ini", example("automatic.ini"));
    tool.write("absent.ini", "Action= Configure\nMethod= Custom\nController= Slot 9\n");
    const Outcome whole = tool.apply(example("automatic.ini"));
    ASSERT_TRUE(whole.isClean()) << whole;
    const int firstWrite = whole.writes().front().number;

    enum class Waits { ForAReader, ForAFullPipe, ForAFullStandardError };
    struct Case {
        const char* name;
        const char* script;
        int interruptedAfter; ///< 0: the run ends by itself, with an error.
        Waits waits;
    };
    const Case cases[] = {
        {"an error, a FIFO that nobody opens", "absent.ini", 0, Waits::ForAReader},
        {"an error, a full pipe", "absent.ini", 0, Waits::ForAFullPipe},
        {"an error, a full standard error", "absent.ini", 0, Waits::ForAFullStandardError},
        {"an interrupt after a change, a FIFO that nobody opens", "automatic.ini", firstWrite, Waits::ForAReader},
        {"an interrupt after a change, a full pipe", "automatic.ini", firstWrite, Waits::ForAFullPipe},
        {"an interrupt after a change, a full standard error", "automatic.ini", firstWrite,
         Waits::ForAFullStandardError},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        tool.setMachine(server);
        const std::string pipePath = tool.path(kErrorPipe);
        ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
        const int pipe = row.waits == Waits::ForAFullPipe ? fullPipe(pipePath) : -1;
        int diagnostics[2] = {-1, -1};
        if (row.waits == Waits::ForAFullStandardError) {
            ASSERT_EQ(::pipe2(diagnostics, O_NONBLOCK | O_CLOEXEC), 0);
            fill(diagnostics[1]);
            // The run is handed a standard error that blocks, as a shell hands it one.
            ASSERT_EQ(::fcntl(diagnostics[1], F_SETFL, 0), 0);
        }
        const std::string errorFile =
            row.waits == Waits::ForAFullStandardError ? "missing/error.ini" : std::string(kErrorPipe);
        Arguments arguments;
        if (row.interruptedAfter != 0)
            arguments = {"--interrupt", std::to_string(row.interruptedAfter)};
        arguments.insert(arguments.end(), {"machine.json", "-i", row.script, "-e", errorFile});

        const pid_t child = start(tool, arguments, -1, diagnostics[1]);
        ASSERT_GT(child, 0);
        EXPECT_EQ(statusOnATerminationWhileItWaits(tool, child), SIGTERM);
        if (pipe >= 0)
            ::close(pipe);
        for (const int end : diagnostics) {
            if (end >= 0)
                ::close(end);
        }
        tool.remove(kErrorPipe);

        const Outcome next = tool.run({"-c", "after.ini"});
        EXPECT_EQ(next.status, 0) << next;
    }
}

// A capture into a FIFO that nobody opens, or into one whose reader never reads, ends on a signal as the error file's
// wait does.
TEST(SignalledWaits, ASignalEndsTheWaitForACaptureThatTakesNothing)
{
    constexpr char kCapturePipe[] = "capture-pipe";
    CommandRunner tool(example("blank.json"));
    for (const bool isFull : {false, true}) {
        SCOPED_TRACE(isFull ? "a full pipe" : "a FIFO that nobody opens");
        const std::string pipePath = tool.path(kCapturePipe);
        ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
        const int pipe = isFull ? fullPipe(pipePath) : -1;

        const pid_t child = start(tool, {"machine.json", "-c", kCapturePipe});
        ASSERT_GT(child, 0);
        EXPECT_EQ(statusOnATerminationWhileItWaits(tool, child), SIGTERM);
        if (pipe >= 0)
            ::close(pipe);
        tool.remove(kCapturePipe);

        const Outcome next = tool.run({"-c", "after.ini"});
        EXPECT_EQ(next.status, 0) << next;
    }
}

// A run that waits before its job, for its user after the usage text or the keyword help, or for an error file that
// takes nothing after it was refused, ends on a signal as a run that waits after its job does: with the signal's
// number, not by the signal itself, and with no lock left behind.
TEST(SignalledWaits, ASignalBeforeTheJobEndsTheRunWithItsNumber)
{
    CommandRunner tool;
    const std::string blank = readFile(sourcePath("examples/blank.json"));
    const std::string notRoot = R"({"host": {"userId": 1000}, "controllers": [{"slot": 1}]})";
    struct Case {
        const char* name;
        const std::string& machine;
        Arguments arguments;
        const char* pipe; ///< A FIFO that nobody opens, as the error file; null where the run waits for input.
    };
    const Case cases[] = {
        {"the usage text", blank, {"-bogus"}, nullptr},
        {"the keyword help", blank, {"-syntax"}, nullptr},
        {"a script that is not there", blank, {"-i", "missing.ini"}, "error.ini"},
        {"not root", notRoot, {"-c", "capture.ini", "-e", kErrorPipe}, kErrorPipe},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        tool.setMachine(row.machine);
        int input[2] = {-1, -1};
        if (row.pipe) {
            ASSERT_EQ(::mkfifo(tool.path(row.pipe).c_str(), 0600), 0);
        } else {
            ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        }
        Arguments arguments = {"machine.json"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());

        const pid_t child = start(tool, arguments, input[0]);
        ASSERT_GT(child, 0);
        EXPECT_EQ(statusOnATerminationWhileItWaits(tool, child), SIGTERM);
        for (const int end : input) {
            if (end >= 0)
                ::close(end);
        }
        if (row.pipe)
            tool.remove(row.pipe);

        tool.setMachine(blank);
        const Outcome next = tool.run({"-c", "after.ini"});
        EXPECT_EQ(next.status, 0) << next;
    }
}

// After the job the run may wait for its user (-timer waits for Return): a signal there, once the run has changed
// something, ends it with the signal's number and an error file that says what it changed.
TEST(SignalledWaits, ASignalAfterTheJobSaysWhatTheRunChanged)
{
    CommandRunner tool(example("blank.json"));
    tool.write("automatic.ini", example("automatic.ini"));
    int input[2] = {-1, -1};
    ASSERT_EQ(::pipe(input), 0);

    const pid_t child = start(tool, {"machine.json", "-i", "automatic.ini", "-timer"}, input[0]);
    ::close(input[0]);
    ASSERT_GT(child, 0);
    EXPECT_EQ(statusOnATerminationWhileItWaits(tool, child), SIGTERM);
    ::close(input[1]);

    EXPECT_THAT(tool.read("stdout.txt"), HasSubstr("Hit return to continue..."));
    EXPECT_EQ(tool.read("error.ini"), "ERROR: (3002) Command Failed, the run was stopped by signal 15. Changes made by "
                                      "this run: the free drives and space of the controller were made into logical "
                                      "drives.\n");
}

// Once the run writes its report, the report says all that the run did: a signal that comes while the error file is
// written, or after the run has returned, ends it with the status that the report gives, and leaves the report as it
// is, whether the run changed something or not, and whether or not it got as far as taking the application lock: a
// refused command line, a run without root rights and one that finds the lock held elsewhere end so too.
TEST(SignalledReport, ASignalOnceTheReportIsWrittenLeavesItsStatus)
{
    using Point = CommandRunner::ReportPoint;
    CommandRunner tool;
    tool.write("absent.ini", "Action= Configure\nMethod= Custom\nController= Slot 9\n");
    tool.write("fw.bin", std::string(40000, 'f'));
    tool.write("flash.ini", "Action= Configure\nMethod= Custom\nController= Slot 1\nFirmware= fw.bin\n");
    tool.write("automatic.ini", example("automatic.ini"));
    const std::string blank = readFile(sourcePath("examples/blank.json"));
    const std::string oneController = R"({"controllers": [{"slot": 1}]})";
    const std::string notRoot = R"({"host": {"userId": 1000}, "controllers": [{"slot": 1}]})";
    const std::string lockedElsewhere =
        R"({"host": {"semaphores": ["revadivarozuda.appLock"]}, "controllers": [{"slot": 1}]})";
    struct Case {
        const char* name;
        const std::string& machine;
        Arguments arguments;
        std::initializer_list<Point> points; ///< Where the run writes no error file, it makes no room for one.
    };
    const std::initializer_list<Point> both = {Point::AsTheFirstFileIsWritten, Point::OnReturn};
    const Case cases[] = {
        {"an error, nothing changed", blank, {"-i", "absent.ini"}, both},
        {"a warning after a change", oneController, {"-i", "flash.ini"}, both},
        {"a change and no report", blank, {"-i", "automatic.ini"}, {Point::OnReturn}},
        // Its first file written whole is the capture, which a signal then ends with its number.
        {"a capture and no report", blank, {"-c", "capture.ini"}, {Point::OnReturn}},
        {"a script that is not there", blank, {"-i", "missing.ini"}, both},
        {"a command line that names two jobs", blank, {"-i", "absent.ini", "-c"}, {Point::OnReturn}},
        {"the usage text", blank, {"-bogus"}, {Point::OnReturn}},
        {"not root", notRoot, {"-c", "capture.ini"}, both},
        {"the lock held elsewhere", lockedElsewhere, {"-c", "capture.ini"}, both},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        tool.setMachine(row.machine);
        tool.remove("error.ini");
        const Outcome whole = tool.run(row.arguments);
        for (const Point point : row.points) {
            SCOPED_TRACE(point == Point::OnReturn ? "on return" : "as the error file is written");
            tool.setMachine(row.machine);
            tool.remove("error.ini");
            const Outcome signalled = tool.signalledAt(point, SIGTERM).run(row.arguments);
            EXPECT_EQ(signalled.status, whole.status) << signalled;
            EXPECT_EQ(signalled.errors, whole.errors);
        }
    }
}

} // namespace
