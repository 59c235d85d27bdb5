#include "tests/support/command_runner.h"

#include "tests/support/locations.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {
namespace {

constexpr char kMachineFile[] = "machine.json";
constexpr char kLogFile[] = "commands.log";
constexpr char kErrorFile[] = "error.ini";
constexpr char kOutputFile[] = "stdout.txt";
constexpr char kDiagnosticsFile[] = "stderr.txt";

Arguments operator+(Arguments first, const Arguments& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// Standard error goes to a file of the run's directory, or to `standardError` where it is not -1.
int spawnAndWait(Arguments commandLine, const std::string& directory, int standardError)
{
    std::vector<char*> argv;
    for (std::string& argument : commandLine)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    constexpr int kCreate = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kOutputFile, kCreate, S_IRUSR | S_IWUSR);
    if (standardError >= 0)
        posix_spawn_file_actions_adddup2(&actions, standardError, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kDiagnosticsFile, kCreate, S_IRUSR | S_IWUSR);

    pid_t child = 0;
    const int error = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    if (error != 0 || waitpid(child, &status, 0) != child)
        throw std::runtime_error("cannot run " + commandLine.front());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::vector<LoggedCommand> parseLog(const std::string& log)
{
    std::vector<LoggedCommand> commands;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        LoggedCommand command{.line = line};
        std::string direction;
        std::istringstream fields(line);
        fields >> command.number >> direction >> command.protocol >> std::hex >> command.opcode >> command.outcome;
        EXPECT_TRUE(fields) << "malformed log line: " << line;
        command.isWrite = direction == "write";
        if (const std::size_t clock = line.rfind(" clock="); clock != std::string::npos)
            command.clockMilliseconds = std::stoull(line.substr(clock + 7));
        commands.push_back(std::move(command));
    }
    return commands;
}

std::vector<int> codesOf(const std::string& errorFile, const std::string& severity)
{
    const std::string prefix = severity + ": (";
    std::vector<int> codes;
    std::istringstream lines(errorFile);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix))
            codes.push_back(std::stoi(line.substr(prefix.size())));
    }
    return codes;
}

/// Whether the arguments ask the simulated server to send the tool this signal, or to make it fault.
bool isProvoked(int status, const Arguments& arguments)
{
    const auto option = std::find(arguments.begin(), arguments.end(), "--interrupt-with");
    const bool sent = option != arguments.end() && std::next(option) != arguments.end() &&
                      *std::next(option) == std::to_string(status);
    const bool faulted =
        status == SIGSEGV && std::find(arguments.begin(), arguments.end(), "--crash") != arguments.end();
    return sent || faulted;
}

/// The tool turns a crash into the signal's number as its status. An error code can give the same status, but then
/// there is an error file; a signal that the test sends or a fault that it provokes can too.
bool hasCrashed(const Outcome& outcome, const Arguments& arguments)
{
    const bool hasOwnErrorFile = std::find(arguments.begin(), arguments.end(), "-e") != arguments.end();
    const int status = outcome.status;
    const bool looksLikeCrash = status == SIGSEGV || status == SIGABRT || status == SIGFPE || status == SIGILL ||
                                status == SIGBUS || status == SIGTRAP || status == SIGSYS;
    return status < 0 ||
           (looksLikeCrash && outcome.errors.empty() && !hasOwnErrorFile && !isProvoked(status, arguments));
}

} // namespace

std::vector<int> Outcome::errorCodes() const
{
    return codesOf(errors, "ERROR");
}

std::vector<int> Outcome::warningCodes() const
{
    return codesOf(errors, "Warning");
}

std::vector<LoggedCommand> Outcome::writes() const
{
    std::vector<LoggedCommand> found = commands;
    std::erase_if(found, [](const LoggedCommand& command) { return !command.isWrite; });
    return found;
}

namespace {

/// A logged line without its number, its outcome and the clock: "read bmic 0x1E slot=1 length=512 cdb=...".
std::string requestOf(const LoggedCommand& command)
{
    std::istringstream words(command.line);
    std::string request;
    std::string word;
    for (int index = 0; words >> word; ++index) {
        if (index != 0 && word != command.outcome && !word.starts_with("clock="))
            request += word + ' ';
    }
    return request;
}

} // namespace

int sameCommandAfter(const Outcome& outcome, int number)
{
    const auto first = std::ranges::find(outcome.commands, number, &LoggedCommand::number);
    if (first == outcome.commands.end())
        return 0;
    const std::string request = requestOf(*first);
    const auto again = std::find_if(std::next(first), outcome.commands.end(),
                                    [&](const LoggedCommand& command) { return requestOf(command) == request; });
    return again != outcome.commands.end() ? again->number : 0;
}

std::ostream& operator<<(std::ostream& stream, const LoggedCommand& command)
{
    return stream << command.line;
}

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome)
{
    return stream << "status " << outcome.status << "\n" << outcome.errors << outcome.diagnostics;
}

CommandRunner::CommandRunner(const std::string& machine)
{
    setMachine(machine);
}

Outcome CommandRunner::run(const Arguments& arguments)
{
    const bool isLogged = std::exchange(m_isNextRunLogged, true);
    const Arguments simulation =
        (isLogged ? Arguments{"--log", kLogFile} : Arguments{}) + std::exchange(m_nextFault, {});

    remove(kLogFile);
    Outcome outcome = execute("vxqdmscripting-sim", simulation + Arguments{kMachineFile} + arguments);
    outcome.commands = parseLog(read(kLogFile));
    for (const LoggedCommand& command : outcome.commands)
        EXPECT_TRUE(m_allowRejected || command.outcome != "rejected") << command;
    return outcome;
}

Outcome CommandRunner::apply(const std::string& script, const Arguments& options)
{
    const std::string fileName = script.starts_with('<') ? "script.xml" : "script.ini";
    write(fileName, script);
    return run(Arguments{"-i", fileName} + options);
}

std::string CommandRunner::capture(const std::string& fileName, const Arguments& options)
{
    remove(fileName);
    const Outcome outcome = run(Arguments{"-c", fileName} + options);
    EXPECT_EQ(outcome.status, 0) << outcome;
    return read(fileName);
}

CommandRunner& CommandRunner::failingCommand(int number)
{
    m_nextFault = {"--fail", std::to_string(number)};
    return *this;
}

CommandRunner& CommandRunner::alsoFailing(int number)
{
    m_nextFault.insert(m_nextFault.end(), {"--fail", std::to_string(number)});
    return *this;
}

CommandRunner& CommandRunner::withFileRoom(std::uint64_t bytes)
{
    m_nextFault = {"--file-room", std::to_string(bytes)};
    return *this;
}

CommandRunner& CommandRunner::withFileSystem(FileSystem fileSystem)
{
    if (!fileSystem.reservesRoom)
        m_nextFault.insert(m_nextFault.end(), {"--file-reservations", "refused"});
    m_isNextRunLogged = !fileSystem.sizeLimit;
    if (fileSystem.sizeLimit)
        m_nextFault.insert(m_nextFault.end(), {"--file-size-limit", std::to_string(*fileSystem.sizeLimit)});
    return *this;
}

CommandRunner& CommandRunner::failingCommands(std::initializer_list<int> numbers)
{
    m_nextFault.clear();
    for (const int number : numbers)
        m_nextFault.insert(m_nextFault.end(), {"--fail", std::to_string(number)});
    return *this;
}

CommandRunner& CommandRunner::withUnitAttentions(unsigned opcode, unsigned count)
{
    char opcodeText[3];
    std::snprintf(opcodeText, sizeof opcodeText, "%02X", opcode & 0xFFU);
    m_nextFault = {"--unit-attention", std::string(opcodeText) + ":" + std::to_string(count)};
    return *this;
}

CommandRunner& CommandRunner::interruptedAfter(int number, int signalNumber)
{
    m_nextFault = {"--interrupt", std::to_string(number), "--interrupt-with", std::to_string(signalNumber)};
    return *this;
}

CommandRunner& CommandRunner::interruptedAfterEach(std::initializer_list<int> numbers, int signalNumber)
{
    m_nextFault = {"--interrupt-with", std::to_string(signalNumber)};
    for (const int number : numbers)
        m_nextFault.insert(m_nextFault.end(), {"--interrupt", std::to_string(number)});
    return *this;
}

CommandRunner& CommandRunner::signalledAt(ReportPoint point, int signalNumber)
{
    if (point == ReportPoint::AsTheFirstFileIsWritten)
        m_nextFault.insert(m_nextFault.end(), {"--interrupt-reservation", "1:" + std::to_string(signalNumber)});
    else
        m_nextFault.insert(m_nextFault.end(), {"--interrupt-on-return", std::to_string(signalNumber)});
    return *this;
}

CommandRunner& CommandRunner::signalledAfter(std::initializer_list<Signal> signals, Sender sender)
{
    m_nextFault = {"--interrupt-from", sender == Sender::Kernel ? "kernel" : "process"};
    for (const Signal& signal : signals) {
        m_nextFault.insert(m_nextFault.end(), {"--interrupt", std::to_string(signal.afterCommand) + ":" +
                                                                  std::to_string(signal.signalNumber)});
    }
    return *this;
}

CommandRunner& CommandRunner::withStandardError(int fd)
{
    m_nextStandardError = fd;
    return *this;
}

CommandRunner& CommandRunner::crashingDuring(int number)
{
    m_nextFault = {"--crash", std::to_string(number)};
    return *this;
}

Outcome CommandRunner::runOnMachine(const std::string& program)
{
    return execute(program, {kMachineFile});
}

Outcome CommandRunner::runRealProgram(const Arguments& arguments)
{
    return execute("vxqdmscripting", arguments);
}

Outcome CommandRunner::execute(const std::string& program, const Arguments& arguments)
{
    remove(kErrorFile);
    remove(kDiagnosticsFile);
    const int status =
        spawnAndWait(Arguments{programPath(program)} + arguments, path(), std::exchange(m_nextStandardError, -1));
    Outcome outcome{status, read(kOutputFile), read(kDiagnosticsFile), read(kErrorFile)};

    EXPECT_THAT(outcome.diagnostics, testing::Not(testing::ContainsRegex("Sanitizer|runtime error")));
    EXPECT_FALSE(hasCrashed(outcome, arguments)) << outcome;
    return outcome;
}

nlohmann::json CommandRunner::machine() const
{
    return nlohmann::json::parse(machineText());
}

std::string CommandRunner::machineText() const
{
    return read(kMachineFile);
}

void CommandRunner::setMachine(const std::string& text)
{
    write(kMachineFile, text);
}

std::string example(const std::string& name)
{
    const std::string text = readFile(sourcePath("examples/" + name));
    EXPECT_FALSE(text.empty()) << "no example " << name;
    return text;
}

} // namespace Testing
