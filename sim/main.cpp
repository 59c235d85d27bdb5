#include "common/format.h"
#include "common/numbers.h"
#include "script/entry_point.h"
#include "sim/file/machine_file.h"
#include "sim/server.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sysexits.h>
#include <unistd.h>

namespace {

struct Options {
    std::string logPath;
    std::vector<unsigned> failingCommands; ///< --fail may be given more than once.
    /// With the signal of each, where `--interrupt N:SIGNAL` names its own; 0 for the one of `--interrupt-with`.
    std::vector<std::pair<unsigned, int>> interruptedCommands;
    int interruptingSignal = SIGINT;
    /// The number of the tool's request for room ahead of a write (its error file's, its capture's) after which it is
    /// sent its signal, with that signal (0: the one of `--interrupt-with`); 0 for none.
    std::pair<unsigned, int> interruptedReservation;
    int signalOnReturn = 0; ///< Sent once the tool has returned its status, before the process ends; 0 for none.
    bool interruptsAsTheKernel = false; ///< Rather than as another process.
    unsigned crashingCommand = 0;
    std::optional<std::uint8_t> attentionOpcode; ///< Its first `attentionCount` BMIC commands meet a unit attention.
    unsigned attentionCount = 0;
    std::optional<std::uint64_t> fileRoom; ///< What the tool's files may grow by, where it is limited.
    bool refusesFileReservations = false;
    std::optional<std::uint64_t> fileSizeLimit; ///< The tool's run has this file size limit, as `ulimit -f` sets.
    std::string machinePath;
    std::vector<const char*> toolArguments;
};

/// Every trouble of the simulation's own ends the run with one status, apart from those of the tool.
[[noreturn]] void giveUp(const std::string& message)
{
    std::fprintf(stderr, "vxqdmscripting-sim: %s\n", message.c_str());
    std::fflush(nullptr);
    std::_Exit(EX_SOFTWARE);
}

/// The number of a signal that a process can send.
bool isSignalNumber(std::string_view value)
{
    if (!Common::isDecimal(value) || value.size() > 2)
        return false;
    const int number = Common::toNumber<int>(value);
    return number >= 1 && number <= SIGRTMAX;
}

/// "N" or "N:SIGNAL".
std::optional<std::pair<unsigned, int>> parseInterrupt(std::string_view value)
{
    const std::size_t colon = value.find(':');
    const std::string_view number = value.substr(0, colon);
    const std::string_view signal = colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
    if (!Common::isDecimal(number) || (colon != std::string_view::npos && !isSignalNumber(signal)))
        return std::nullopt;
    return std::pair(Common::toNumber<unsigned>(number), signal.empty() ? 0 : Common::toNumber<int>(signal));
}

bool parseInterrupt(std::string_view value, Options& options)
{
    const auto interrupt = parseInterrupt(value);
    if (interrupt)
        options.interruptedCommands.push_back(*interrupt);
    return interrupt.has_value();
}

bool parseInterruptedReservation(std::string_view value, Options& options)
{
    const auto interrupt = parseInterrupt(value);
    if (interrupt)
        options.interruptedReservation = *interrupt;
    return interrupt.has_value();
}

/// "OPCODE:COUNT", the opcode in hexadecimal.
bool parseAttention(std::string_view value, Options& options)
{
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string opcode(value.substr(0, colon));
    const std::string count(value.substr(colon + 1));
    char* end = nullptr;
    const unsigned long code = std::strtoul(opcode.c_str(), &end, 16);
    if (opcode.empty() || *end != '\0' || code > 0xFF || !Common::isDecimal(count))
        return false;
    options.attentionOpcode = static_cast<std::uint8_t>(code);
    options.attentionCount = Common::toNumber<unsigned>(count);
    return true;
}

Options parseOptions(std::span<char*> arguments)
{
    Options options;
    std::size_t next = 1;
    for (; next + 1 < arguments.size(); next += 2) {
        const std::string_view name = arguments[next];
        const char* value = arguments[next + 1];
        if (name == "--log")
            options.logPath = value;
        else if (name == "--fail" && Common::isDecimal(value))
            options.failingCommands.push_back(Common::toNumber<unsigned>(value));
        else if ((name == "--interrupt" && parseInterrupt(value, options)) ||
                 (name == "--interrupt-reservation" && parseInterruptedReservation(value, options)) ||
                 (name == "--unit-attention" && parseAttention(value, options)))
            continue;
        else if (name == "--interrupt-with" && isSignalNumber(value))
            options.interruptingSignal = Common::toNumber<int>(value);
        else if (name == "--interrupt-on-return" && isSignalNumber(value))
            options.signalOnReturn = Common::toNumber<int>(value);
        else if (name == "--interrupt-from" &&
                 (value == std::string_view("kernel") || value == std::string_view("process")))
            options.interruptsAsTheKernel = value == std::string_view("kernel");
        else if (name == "--crash" && Common::isDecimal(value))
            options.crashingCommand = Common::toNumber<unsigned>(value);
        else if (name == "--file-room" && Common::isDecimal(value))
            options.fileRoom = Common::toNumber<std::uint64_t>(value);
        else if (name == "--file-reservations" && value == std::string_view("refused"))
            options.refusesFileReservations = true;
        else if (name == "--file-size-limit" && Common::isDecimal(value))
            options.fileSizeLimit = Common::toNumber<std::uint64_t>(value);
        else
            break;
    }
    if (next >= arguments.size() || arguments[next][0] == '-')
        giveUp("usage: vxqdmscripting-sim [--log FILE] [--fail N]... [--interrupt N[:SIGNAL]]... "
               "[--interrupt-with SIGNAL] [--interrupt-from kernel|process] [--interrupt-reservation N[:SIGNAL]] "
               "[--interrupt-on-return SIGNAL] "
               "[--crash N] [--unit-attention OPCODE:COUNT] [--file-room BYTES] [--file-reservations refused] "
               "[--file-size-limit BYTES] "
               "MACHINE.json [the tool's options]");

    options.machinePath = arguments[next];
    options.toolArguments = {arguments.front()};
    options.toolArguments.insert(options.toolArguments.end(), arguments.begin() + next + 1, arguments.end());
    return options;
}

/// Writes all of `text`; false with `errno` set if it cannot.
bool writeWhole(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Each line goes to the file with one write of its own, so the log is whole however the run ends, also when the
/// tool's signal handler ends it with `_exit`: the server serves every command with signals held back, so a signal
/// waits for the line of a command that has taken effect. The file stays open until then. A line ends with the virtual
/// clock, in milliseconds, so that a reader sees the pauses between commands.
void logCommands(Sim::Server& server, const std::string& path)
{
    const int log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (log < 0)
        giveUp(path + ": " + std::strerror(errno));
    server.onCommand = [log, path, line = std::string()](const Sim::CommandRecord& command) mutable {
        line.clear();
        command.appendLineTo(line);
        line += " clock=";
        line += std::to_string(command.elapsedMicroseconds / 1000);
        line += '\n';
        if (!writeWhole(log, line))
            giveUp(path + ": " + std::strerror(errno));
    };
}

/// A fault of the tool's own, as a bug would make it: the kernel raises SIGSEGV for the read.
void readUnmappedPage()
{
    const auto* page =
        static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    static_cast<void>(*page);
}

/// Sends this thread the signal with the code that the kernel gives a signal of its own, as for a terminal's Ctrl-C,
/// its hangup or a processor time limit. A process may give any code to a signal for itself.
void raiseAsTheKernel(int signalNumber)
{
    siginfo_t info{};
    info.si_signo = signalNumber;
    info.si_code = SI_KERNEL;
    if (::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), ::gettid(), signalNumber, &info) != 0)
        giveUp(std::string("rt_tgsigqueueinfo: ") + std::strerror(errno));
}

/// Sends this thread the signal, as the kernel or as another process would.
void sendSignal(int signalNumber, bool asTheKernel)
{
    if (asTheKernel)
        raiseAsTheKernel(signalNumber);
    else
        std::raise(signalNumber);
}

/// Sends the tool its signal at the request for room that the options name.
void interruptReservation(Sim::Server& server, const Options& options)
{
    const unsigned reservation = options.interruptedReservation.first;
    const int ownSignal = options.interruptedReservation.second;
    if (reservation == 0)
        return;
    server.onFileReservation = [count = 0U, reservation,
                                signalNumber = ownSignal != 0 ? ownSignal : options.interruptingSignal,
                                asTheKernel = options.interruptsAsTheKernel]() mutable {
        if (++count == reservation)
            sendSignal(signalNumber, asTheKernel);
    };
}

/// The faults that the options ask for, set member by member: GCC 12 at -O3 takes the function members that a
/// designated initialiser leaves out of a temporary for uninitialised.
std::vector<Sim::Injection> faultsOf(const Options& options)
{
    std::vector<Sim::Injection> faults;
    for (const unsigned failingCommand : options.failingCommands) {
        if (failingCommand == 0)
            continue;
        Sim::Injection& failing = faults.emplace_back();
        failing.occurrence = {failingCommand, 1};
        failing.instead = Sim::failed();
    }
    if (options.attentionOpcode) {
        Sim::Injection& attention = faults.emplace_back();
        attention.filter.protocol = Sim::Protocol::Bmic;
        attention.filter.opcode = options.attentionOpcode;
        attention.occurrence = {1, options.attentionCount};
        attention.instead = Sim::failed(Sim::kUnitAttention);
    }
    for (const auto& [interruptedCommand, ownSignal] : options.interruptedCommands) {
        if (interruptedCommand == 0)
            continue;
        Sim::Injection& interrupting = faults.emplace_back();
        interrupting.occurrence = {interruptedCommand, 1};
        interrupting.afterwards = [signalNumber = ownSignal != 0 ? ownSignal : options.interruptingSignal,
                                   asTheKernel = options.interruptsAsTheKernel](auto&&...) {
            sendSignal(signalNumber, asTheKernel);
        };
    }
    if (options.crashingCommand != 0) {
        Sim::Injection& crashing = faults.emplace_back();
        crashing.occurrence = {options.crashingCommand, 1};
        crashing.afterwards = [](auto&&...) { readUnmappedPage(); };
    }
    return faults;
}

/// Runs the tool under the file size limit, where one is given; the simulation's own files are written without it.
template <typename Run>
int runWithFileSizeLimit(std::optional<std::uint64_t> limit, Run run)
{
    rlimit before{};
    if (!limit)
        return run();
    if (::getrlimit(RLIMIT_FSIZE, &before) != 0)
        giveUp(std::string("getrlimit: ") + std::strerror(errno));
    rlimit limited = before;
    limited.rlim_cur = std::min<rlim_t>(*limit, before.rlim_max);
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        giveUp(std::string("setrlimit: ") + std::strerror(errno));
    const int status = run();
    if (::setrlimit(RLIMIT_FSIZE, &before) != 0)
        giveUp(std::string("setrlimit: ") + std::strerror(errno));
    return status;
}

Sim::Machine load(Sim::MachineFile& file)
{
    std::string fault;
    std::optional<Sim::Machine> machine = file.load(fault);
    if (!machine)
        giveUp(file.path() + ": " + fault);
    return std::move(*machine);
}

std::string lockPrefixOf(const Sim::MachineFile& file)
{
    return Common::format("sim.%zx.", std::hash<std::string>()(file.path()));
}

} // namespace

int main(int argc, char** argv)
{
    Options options = parseOptions({argv, static_cast<std::size_t>(argc)});

    // These are made before the tool's own statics and so outlive them, which may use the seam as they go.
    static Sim::MachineFile file(options.machinePath);
    static Sim::Server server(load(file), lockPrefixOf(file));
    static const ScopedPlatform installed(server);

    // Nothing here looks back on the commands: the log is written as they come.
    server.keepCommands(false);
    if (!options.logPath.empty())
        logCommands(server, options.logPath);
    for (Sim::Injection& fault : faultsOf(options))
        server.inject(std::move(fault));
    if (options.fileRoom)
        server.limitFileRoom(*options.fileRoom);
    if (options.refusesFileReservations)
        server.refuseFileReservations();
    interruptReservation(server, options);

    // Like a real device, the machine keeps each change at once. That leaves nothing to do in a signal handler. Only
    // the controllers that a change can have reached are formatted anew; the last save formats them all.
    std::optional<std::string> saveFault;
    server.onChange = [&saveFault](Sim::Machine& machine, const std::set<const Sim::Adapter*>& touched) {
        saveFault = file.save(machine, touched);
    };

    const int toolArgumentCount = static_cast<int>(options.toolArguments.size());
    options.toolArguments.push_back(nullptr);
    const int status = runWithFileSizeLimit(
        options.fileSizeLimit, [&] { return runScriptingTool(toolArgumentCount, options.toolArguments.data()); });
    // Where the tool still routes its signals, as after a run that took the application lock.
    if (options.signalOnReturn != 0)
        sendSignal(options.signalOnReturn, options.interruptsAsTheKernel);
    server.onChange = nullptr;
    server.onFileReservation = nullptr;
    server.releaseForeignSemaphores();

    // A run that found the machine locked must not undo the work of the one that holds it.
    if (saveFault || !file.hasBeenReplaced())
        saveFault = file.save(server.machine());
    if (saveFault)
        giveUp(file.path() + ": the machine could not be written back: " + *saveFault);
    return status;
}
