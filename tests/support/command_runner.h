#pragma once

#include "tests/support/temporary_directory.h"

#include <nlohmann/json_fwd.hpp>

#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <semaphore.h>
#include <string>
#include <vector>

namespace Testing {

using Arguments = std::vector<std::string>;

/// One line of the simulated server's command log.
struct LoggedCommand {
    int number = 0; ///< What --fail takes.
    bool isWrite = false;
    std::string protocol; ///< "bmic", ...
    unsigned opcode = 0;
    std::string outcome;                 ///< "ok", "failed" or "rejected".
    std::uint64_t clockMilliseconds = 0; ///< The simulated server's clock when the command arrived.
    std::string line;
};

/// All that one run of a program has left behind, apart from the machine and the files that it was asked to write.
struct Outcome {
    int status = 0;          ///< The exit status; minus the signal's number if one killed the program.
    std::string output;      ///< Standard output.
    std::string diagnostics; ///< Standard error.
    std::string errors;      ///< "error.ini"; empty when the run did not write it.
    std::vector<LoggedCommand> commands;

    /// Status 0 and neither an error nor a warning.
    bool isClean() const { return status == 0 && errors.empty(); }

    /// The codes of the error file's entries, in order.
    std::vector<int> errorCodes() const;
    std::vector<int> warningCodes() const;

    /// The commands that change a device, whether or not they succeeded.
    std::vector<LoggedCommand> writes() const;
};

/// The number of the first command of the run after the command `number` that asks the same of the same device, as the
/// read of a page that a reading makes again; 0 where there is none.
int sameCommandAfter(const Outcome& outcome, int number);

std::ostream& operator<<(std::ostream& stream, const LoggedCommand& command);
std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

/// The exit status of a run whose last error has this code.
constexpr int statusOf(int errorCode)
{
    return errorCode % 256;
}

/// Runs the tool as an administrator would, in a directory of its own, on a simulated server that keeps its state from
/// run to run. Standard input is at its end.
///
/// The test fails if a sanitizer reports, if the program crashes, or if the firmware rejects a command as malformed.
class CommandRunner : public TemporaryDirectory {
public:
    /// Takes the text of a machine file.
    explicit CommandRunner(const std::string& machine = R"({"controllers": []})");

    /// Runs the simulated tool with the tool's own options.
    Outcome run(const Arguments& arguments);

    /// Writes `script` to a file and applies it. One that begins with "<" is in the XML form.
    Outcome apply(const std::string& script, const Arguments& options = {});

    /// The text of a capture into `fileName`, which must run without an error.
    std::string capture(const std::string& fileName = "capture.ini", const Arguments& options = {});

    /// Makes the device command of this number fail, in the next run only.
    CommandRunner& failingCommand(int number);
    /// Makes the device command of this number fail too, beside the faults and signals already asked for the next run.
    CommandRunner& alsoFailing(int number);
    /// Makes each of these device commands fail, in the next run only.
    CommandRunner& failingCommands(std::initializer_list<int> numbers);

    /// Lets the file system give the tool no more than `bytes` of room, together, ahead of its writes, as a disk that
    /// is nearly full or a quota would, in the next run only.
    CommandRunner& withFileRoom(std::uint64_t bytes);

    /// How the file system treats the tool's files, in the next run only.
    struct FileSystem {
        bool reservesRoom = true; ///< False: room cannot be made ahead of a write.
        /// The size that no file may grow past, as `ulimit -f` sets it; writes past it fail with EFBIG.
        std::optional<std::uint64_t> sizeLimit;
    };
    /// A size limit that leaves room for the semaphore of each lock, which the run makes as a file, and for little
    /// else: below it, the run cannot take its application lock.
    static constexpr std::uint64_t kRoomForTheLocksAlone = sizeof(sem_t);
    /// Adds to what the next run is given, rather than taking its place. A run under a size limit logs no commands:
    /// the log would be held to the limit too.
    CommandRunner& withFileSystem(FileSystem fileSystem);

    /// Makes the first `count` BMIC commands with this opcode meet a unit attention, in the next run only.
    CommandRunner& withUnitAttentions(unsigned opcode, unsigned count);

    /// Sends the tool a signal, as another process would, after the device command of this number, in the next run
    /// only.
    CommandRunner& interruptedAfter(int number, int signalNumber = SIGINT);
    /// Sends the tool the signal after each of these device commands, in the next run only.
    CommandRunner& interruptedAfterEach(std::initializer_list<int> numbers, int signalNumber = SIGINT);

    /// Who sends the tool a signal: another process, or the kernel (a terminal's Ctrl-C or hangup, a processor time
    /// limit).
    enum class Sender { Process, Kernel };
    struct Signal {
        int afterCommand = 0; ///< The number of the device command after which it comes.
        int signalNumber = SIGINT;
    };
    /// Sends the tool each of these signals after its command, in the next run only.
    CommandRunner& signalledAfter(std::initializer_list<Signal> signals, Sender sender);

    /// Where a signal reaches the tool once its job is done: as it makes room ahead for the first file that it writes
    /// whole (the error file of an apply, on a file system that reserves room), or once it has returned its status.
    enum class ReportPoint { AsTheFirstFileIsWritten, OnReturn };
    /// Sends the tool a signal there, as another process would, in the next run only.
    CommandRunner& signalledAt(ReportPoint point, int signalNumber);

    /// Makes the tool fault while the device command of this number is served, as a bug would (the kernel raises
    /// SIGSEGV), in the next run only. The command's effect is neither kept nor logged.
    CommandRunner& crashingDuring(int number);

    /// Gives the next run this descriptor as its standard error, rather than a file; its diagnostics are then empty.
    CommandRunner& withStandardError(int fd);

    /// For a test that means to provoke the firmware.
    void allowRejectedCommands() { m_allowRejected = true; }

    /// Runs another program of this build that takes the machine file alone, such as "list-controllers-sim".
    Outcome runOnMachine(const std::string& program);

    /// Runs the real program. Give it no job that it would start: as root, it would work on this machine.
    Outcome runRealProgram(const Arguments& arguments);

    /// The machine as the last run has left it. Include <nlohmann/json.hpp> to look into it.
    nlohmann::json machine() const;
    std::string machineText() const;
    void setMachine(const std::string& text);

private:
    Outcome execute(const std::string& program, const Arguments& arguments);

    Arguments m_nextFault;
    bool m_isNextRunLogged = true;
    int m_nextStandardError = -1;
    bool m_allowRejected = false;
};

/// The text of a file in examples/.
std::string example(const std::string& name);

} // namespace Testing
