#include "script/entry_point.h"

#include "common/sync/signals_held_back.h"
#include "platform/platform.h"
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

#include <csignal>
#include <cstdio>

/// Ends the run on a signal: frees every lock and exits with the signal's number, without an error file.
extern "C" void cleanup(int signalNumber)
{
    QDMCOMMON::OwnedNames::unlinkAll();
    Platform::current().exitImmediately(signalNumber);
}

namespace {

/// Shared with the other configuration programs.
constexpr char kApplicationLockName[] = "revadivarozuda.appLock";

/// The signals that the tool has always routed, in their order.
constexpr int kRoutedSignals[] = {SIGILL, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,
                                  SIGFPE, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2};

/// The other signals whose default action ends the process, and the real-time ones after them: a CPU-time or file-size
/// limit, a power-failure notice or a scheduler's own signal ends a run as an interrupt does, so it frees the locks
/// too, and no later run is refused for them.
constexpr int kAlsoEndingTheRun[] = {SIGBUS,    SIGTRAP, SIGSYS,    SIGXCPU, SIGXFSZ,
                                     SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};

/// A signal that the kernel raised for a faulting instruction ends the run at once, for that instruction cannot go
/// on. Sent by a process, the same signal is a request like any other, and waits for a step that holds signals back.
void onSignal(int signalNumber, siginfo_t* info, void* /*context*/)
{
    const bool sentByAProcess = info == nullptr || info->si_code <= 0;
    if (sentByAProcess && Common::Synchronization::SignalsHeldBack::keepsForLater(signalNumber))
        return;
    cleanup(signalNumber);
}

void routeToCleanup(int signalNumber)
{
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void routeSignalsToCleanup()
{
    for (const int signalNumber : kRoutedSignals)
        routeToCleanup(signalNumber);
    for (const int signalNumber : kAlsoEndingTheRun)
        routeToCleanup(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        routeToCleanup(signalNumber);
}

bool takeApplicationLock(QDMCOMMON::GlobalLock& lock)
{
    // No signal may strike between taking the lock and being able to free it.
    const QDMCOMMON::OwnedNames::Update update;
    if (!lock.create(true))
        return false;
    routeSignalsToCleanup();
    return true;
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

void runTimedJob(const CommandLine& commandLine, CError& errors)
{
    const std::time_t start = Platform::current().time();
    if (commandLine.isCapture())
        runCaptureJob(commandLine, errors);
    else
        runApplyJob(commandLine, errors);
    reportChangesOfThisRun(errors);

    if (DOTIMER)
        std::printf("Configuration completed in %lld seconds\n",
                    static_cast<long long>(Platform::current().time() - start));
    if (DOTIMER || DODEBUGOUT) {
        printOutcome(errors);
        waitForReturn();
    }
}

int runAsOnlyInstance(const CommandLine& commandLine)
{
    CError errors(commandLine.errorFile);
    QDMCOMMON::GlobalLock applicationLock(kApplicationLockName);

    if (!QDMCOMMON::isRunningAsRoot()) {
        errors.addError(CError::NotAdministrator);
    } else if (!takeApplicationLock(applicationLock)) {
        errors.addError(CError::AlreadyRunning);
    } else {
        runTimedJob(commandLine, errors);
        QDMCOMMON::releaseControllerLocks();
    }
    return errors.lastError();
}

} // namespace

int runScriptingTool(int argc, const char* const* argv)
{
    const Arguments arguments = argc > 0 ? Arguments(argv + 1, argv + argc) : Arguments();

    CommandLine commandLine;
    CError parseErrors(kDefaultErrorFile);
    if (!parseArguments(arguments, commandLine, parseErrors)) {
        // An unattended caller must not take a job that was refused for one that was done.
        if (!parseErrors.hasErrors() && asksForJob(arguments))
            return CError::InvalidOption;
        return parseErrors.lastError();
    }

    if (HELP) {
        Command::printSyntax();
        std::getchar();
        return CError::NoError;
    }
    return runAsOnlyInstance(commandLine);
}
