#include "script/entry_point.h"

#include "common/sync/signals_held_back.h"
#include "common/sync/stop_after_change.h"
#include "core/change_record.h"
#include "platform/platform.h"
#include "script/actioneers/left_undone.h"
#include "script/capture/unwritten_capture.h"
#include "script/command_line.h"
#include "script/errors/error_collector.h"
#include "script/host.h"
#include "script/jobs.h"
#include "script/language/script.h"
#include "script/locks/controller_locks.h"
#include "script/locks/global_lock.h"
#include "script/locks/owned_names.h"
#include "script/support/changes_made.h"
#include "script/switches.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

/// Ends the run on a signal: frees every lock, removes a capture file that it made and has not written, and exits with
/// the signal's number. A signal that another process sent after the run changed something ends it through
/// `stopAfterChange` instead, which writes the error file first.
extern "C" void cleanup(int signalNumber)
{
    QDMCOMMON::OwnedNames::unlinkAll();
    UnwrittenCapture::removeIfUnwritten();
    Platform::current().exitImmediately(signalNumber);
}

namespace {

/// Shared with the other configuration programs.
constexpr char kApplicationLockName[] = "revadivarozuda.appLock";

/// The signals that the tool has always routed, in their order.
constexpr int kRoutedSignals[] = {SIGILL, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,
                                  SIGFPE, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2};

/// The other signals whose default action ends the process, and the real-time ones after them: a CPU-time limit, a
/// power-failure notice or a scheduler's own signal ends a run as an interrupt does, so it frees the locks too, and no
/// later run is refused for them. A file size limit does not end it (onSignal).
constexpr int kAlsoEndingTheRun[] = {SIGBUS,    SIGTRAP, SIGSYS,    SIGXCPU, SIGXFSZ,
                                     SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};

/// The errors of the job under way, for a signal that ends it; null outside a job.
CError*& errorsOfTheJob()
{
    static CError* errors = nullptr;
    return errors;
}

/// The status that the run's report gives, once the report is written; -1 before. The report then says all that the run
/// did, so a signal that comes from the start of that write on, which holds signals back, ends the run with this
/// status: the signal's number would say that the run was stopped, which the report does not. Shared with the signal
/// handler.
std::atomic<int>& reportedStatus()
{
    static std::atomic<int> status{-1};
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only lock-free atomics");
    return status;
}

/// Gives the status that a run ends with, once it has written all that it says (its error file, or none), so that a
/// signal from here on ends it with that status too.
int endWith(int status)
{
    reportedStatus().store(status);
    return status;
}

/// Writes the error file of a run that changed nothing and gives the status that the run ends with. A signal that comes
/// meanwhile waits for the file to be whole.
int reportAndEnd(CError& errors)
{
    const Common::Synchronization::SignalsHeldBack untilTheStatusIsKnown;
    return endWith(errors.finish());
}

/// Ends the run, once its report is written, as its return would: the locks go and the status is the report's.
void endWithTheReportedStatus(int status)
{
    QDMCOMMON::OwnedNames::unlinkAll();
    Platform::current().exitImmediately(status);
}

/// A run that a signal stops once it has changed something says so in its error file, with what it changed, and
/// still ends with the signal's number. Where nothing that it sent was taken, or all was taken back, it ends as a
/// signal ends any other.
void stopAfterChange(int signalNumber)
{
    Core::changesOfThisRun().cutShortOpenWrites();
    if (CError* const errors = errorsOfTheJob(); errors && !Core::changesOfThisRun().isEmpty()) {
        reportWorkLeftUndoneSoFar(*errors);
        errors->addError(CError::CommandFailed, ", the run was stopped by signal " + std::to_string(signalNumber));
        reportChangesOfThisRun(*errors);
        errors->writeNow();
    }
    cleanup(signalNumber);
}

/// From the start of the job until its error file is written, a signal that comes once the run may have changed
/// something ends it through `stopAfterChange`.
class StoppingAfterChange {
public:
    explicit StoppingAfterChange(CError& errors) : m_errors(errors)
    {
        errorsOfTheJob() = &errors;
        Common::Synchronization::StopAfterChange::install(stopAfterChange);
    }
    StoppingAfterChange(const StoppingAfterChange&) = delete;
    StoppingAfterChange& operator=(const StoppingAfterChange&) = delete;
    ~StoppingAfterChange() { static_cast<void>(finish()); }

    /// Writes the report and gives the status that the run ends with. A signal that waits for the run to say what it
    /// changed stops it first, and the report says so. One that comes from here on, while the report is written or
    /// after it, ends the run with the report's status; one that comes while the error file takes nothing ends the
    /// wait, and the run with the signal's number, as its report is not written.
    [[nodiscard]] int finish()
    {
        const Common::Synchronization::SignalsHeldBack untilTheStatusIsKnown;
        Common::Synchronization::StopAfterChange::uninstallAndHonour();
        errorsOfTheJob() = nullptr;
        return endWith(m_errors.finish());
    }

private:
    CError& m_errors;
};

/// The kernel raises SIGXFSZ, as the run's own, for a write past the file size limit, which then fails with EFBIG:
/// that failed write is reported as any other, and the run goes on to say so. Another process's SIGXFSZ ends it.
bool isRaisedByAWritePastTheLimit(int signalNumber, const siginfo_t* info)
{
    return signalNumber == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == ::getpid();
}

/// A signal that the kernel raised for a faulting instruction ends the run at once, for that instruction cannot go
/// on. Any other is a request, whether a process sent it or the kernel did (a terminal's Ctrl-C or hangup, a processor
/// time limit), and waits for a step that holds signals back; once the run has changed something, it waits also for
/// the run to come where it can say what it changed. An abort is the tool's own fault, and waits for nothing after the
/// steps. A signal that comes while the run waits for a file that may never take what it says, even a later one while
/// it says what a first one stopped, ends it at once. Once the report is written, a request ends the run with the
/// report's status.
void onSignal(int signalNumber, siginfo_t* info, void* /*context*/)
{
    using Common::Synchronization::SignalsHeldBack;
    if (isRaisedByAWritePastTheLimit(signalNumber, info))
        return;
    if (Common::Synchronization::WaitThatASignalEnds::isUnderWay())
        cleanup(signalNumber);
    const bool isRequest = !SignalsHeldBack::isFault(signalNumber, info);
    if (isRequest && SignalsHeldBack::keepsForLater(signalNumber))
        return;
    if (const int reported = reportedStatus().load(); isRequest && signalNumber != SIGABRT && reported >= 0)
        endWithTheReportedStatus(reported);
    if (isRequest && signalNumber != SIGABRT && Common::Synchronization::StopAfterChange::defer(signalNumber))
        return;
    cleanup(signalNumber);
}

void route(int signalNumber, void (*handler)(int, siginfo_t*, void*))
{
    struct sigaction action = {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void routeSignalsToCleanup()
{
    for (const int signalNumber : kRoutedSignals)
        route(signalNumber, onSignal);
    for (const int signalNumber : kAlsoEndingTheRun)
        route(signalNumber, onSignal);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        route(signalNumber, onSignal);
}

bool takeApplicationLock(QDMCOMMON::GlobalLock& lock)
{
    // No signal may strike between taking the lock and being able to free it.
    const QDMCOMMON::OwnedNames::Update update;
    return lock.create(true);
}

/// Another instance holds the lock; or it could not be made, which says nothing of other instances.
void reportApplicationLockNotTaken(const QDMCOMMON::GlobalLock& lock, CError& errors)
{
    if (const int error = lock.creationError(); error != EEXIST && error != 0)
        errors.addError(CError::CommandFailed,
                        ", the application lock " + lock.getName() + " could not be created: " + std::strerror(error));
    else
        errors.addError(CError::AlreadyRunning);
}

void waitForReturn()
{
    std::fputs("Hit return to continue...", stdout);
    std::fflush(stdout);
    int character = 0;
    while (character != '\n' && character != EOF)
        character = std::getchar();
}

void printOutcome(const CError& errors)
{
    if (errors.hasErrors()) {
        std::puts("Completed with errors");
        errors.print();
    }
    if (errors.hasWarnings()) {
        std::puts("Completed with warnings");
        errors.print();
    }
}

/// Whether all that the run printed reached its standard output: a file size limit, a full disk or a device that takes
/// nothing cuts it, and the run does not end well then.
bool isStandardOutputWhole()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

void reportUnwrittenStandardOutput(CError& errors)
{
    if (!isStandardOutputWhole())
        errors.addError(CError::CommandFailed, ", the standard output could not be written");
}

void runTimedJob(const CommandLine& commandLine, CError& errors)
{
    using Common::Synchronization::StopAfterChange;
    const std::time_t start = Platform::current().time();
    if (commandLine.isCapture())
        runCaptureJob(commandLine, errors);
    else
        runApplyJob(commandLine, errors);
    // A signal that came while the job ended its last write stops it here.
    StopAfterChange::honour();
    reportChangesOfThisRun(errors);

    if (DOTIMER)
        std::printf("Configuration completed in %lld seconds\n",
                    static_cast<long long>(Platform::current().time() - start));
    if (DOTIMER || DODEBUGOUT) {
        printOutcome(errors);
        waitForReturn();
    }
    StopAfterChange::honour();
    reportUnwrittenStandardOutput(errors);
}

int runAsOnlyInstance(const CommandLine& commandLine)
{
    CError errors(commandLine.errorFile);
    StoppingAfterChange stopping(errors);
    {
        // Freed before the error file is written.
        QDMCOMMON::GlobalLock applicationLock(kApplicationLockName);
        if (!QDMCOMMON::isRunningAsRoot()) {
            errors.addError(CError::NotAdministrator);
        } else if (!takeApplicationLock(applicationLock)) {
            reportApplicationLockNotTaken(applicationLock, errors);
        } else {
            runTimedJob(commandLine, errors);
            QDMCOMMON::releaseControllerLocks();
        }
    }
    return stopping.finish();
}

} // namespace

int runScriptingTool(int argc, const char* const* argv)
{
    // From the first step on, as a run that is refused or that finds the lock held ends with the status of what it
    // wrote, not by a signal's default action once it has written it; nor does a write past the limit end it.
    routeSignalsToCleanup();
    const Arguments arguments = argc > 0 ? Arguments(argv + 1, argv + argc) : Arguments();

    CommandLine commandLine;
    CError parseErrors(kDefaultErrorFile);
    if (!parseArguments(arguments, commandLine, parseErrors)) {
        // An unattended caller must not take a job that was refused for one that was done.
        if (!parseErrors.hasErrors() && asksForJob(arguments))
            return endWith(CError::InvalidOption);
        reportUnwrittenStandardOutput(parseErrors);
        return reportAndEnd(parseErrors);
    }

    if (HELP) {
        Command::printSyntax();
        std::getchar();
        reportUnwrittenStandardOutput(parseErrors);
        return reportAndEnd(parseErrors);
    }
    return runAsOnlyInstance(commandLine);
}
