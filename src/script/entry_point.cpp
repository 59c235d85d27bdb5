#include "script/entry_point.h"

#include "platform/platform.h"
#include "script/command_line.h"
#include "script/errors/error_collector.h"
#include "script/host.h"
#include "script/jobs.h"
#include "script/language/script.h"
#include "script/locks/controller_locks.h"
#include "script/locks/global_lock.h"
#include "script/locks/owned_names.h"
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

constexpr int kRoutedSignals[] = {SIGILL, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,
                                  SIGFPE, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2};

void routeSignalsToCleanup()
{
    struct sigaction action = {};
    action.sa_handler = cleanup;
    sigfillset(&action.sa_mask);
    for (const int signalNumber : kRoutedSignals)
        sigaction(signalNumber, &action, nullptr);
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
