#include "script/jobs.h"

#include "script/actioneers/configure/autoconfig_actioneer.h"
#include "script/actioneers/configure/config_actioneer.h"
#include "script/actioneers/reconfigure/reconfig_actioneer.h"
#include "script/capture/capture.h"
#include "script/command_line.h"
#include "script/controller_list.h"
#include "script/errors/error_collector.h"
#include "script/reader/input_file_reader.h"
#include "script/switches.h"

#include <algorithm>

namespace {

// Where an apply run keeps the configuration that it found and the one that it left, for debugging.
constexpr char kFoundFile[] = "output.txt";
constexpr char kLeftFile[] = "output2.txt";

ControllerList listControllers(const CommandLine& commandLine, const std::string& fileName, bool capture,
                               CError& errors)
{
    return ControllerList({.fileName = fileName,
                           .capture = capture,
                           .external = commandLine.external,
                           .keepGoingWithoutFile = !commandLine.isCapture(),
                           .keepsEarlierCapture = commandLine.isCapture(),
                           .slot = commandLine.slotFilter},
                          errors);
}

/// Null after a report.
std::unique_ptr<CActioneer> chooseActioneer(const InputFileReader& script, CError& errors)
{
    if (script.isConfigure() && script.isCustom())
        return std::make_unique<CConfigActioneer>(errors);
    if (script.isConfigure())
        return std::make_unique<CAutoconfigActioneer>(errors);

    if (!script.isCustom())
        errors.addError(CError::InvalidMethod, ", Not valid for Action= Reconfigure");
    else if (script.isReset())
        errors.addError(CError::InvalidAction, ", -reset cannot be combined with Action= Reconfigure");
    else
        return std::make_unique<CReconfigActioneer>(errors);
    return nullptr;
}

void applyScript(const InputFileReader& script, const ControllerList& controllers, CError& errors)
{
    const std::unique_ptr<CActioneer> actioneer = chooseActioneer(script, errors);

    // A script can have been read with an error, such as an undefined variable.
    if (!errors.hasErrors())
        actioneer->initialize(controllers, script);
    if (!errors.hasErrors())
        actioneer->run();
}

/// Why a blank controller cannot make this logical drive where a capture of its controller has it; empty where it can.
/// A blank controller numbers the logical drives of a script in the order of the script, and makes a caching logical
/// drive only after the one that it caches.
std::string whyABlankMakesItOtherwise(const LogicalDrive& drive)
{
    if (!drive.m_cachesLater.empty())
        return "a caching logical drive stands before the logical drive that it caches";
    if (!drive.m_numberOnBlank.empty())
        return "a blank controller numbers a logical drive otherwise";
    return {};
}

/// A capture that would build such an array or logical drive otherwise, or fail on it, is no copy to keep. Its section
/// says why.
void reportWhatNoScriptBuilds(const ControllerList& controllers, CError& errors)
{
    for (const Controller& controller : controllers.controllers()) {
        // An apply of the capture fails at the first logical drive that a blank controller makes otherwise.
        bool isNumberingReported = false;
        for (const Array& array : controller.m_arrays) {
            const auto reportArray = [&](const std::string& why) {
                errors.addError(CError::CommandFailed, ", " + why + ", and no script builds it again. Controller: " +
                                                           controller.m_locationText + ", Array: " + array.m_label);
            };
            if (!array.m_hasOneDriveSet)
                reportArray("the logical drives of an array stand on different drives");
            if (array.m_mixesInterfaces)
                reportArray("the drives of an array are of more than one kind");
            if (!array.m_refusedDriveIds.empty())
                reportArray("an array names a drive that a script does not take for it");
            if (array.m_hasSparesOfNoUse)
                reportArray("an array has spares that a script gives it only with predictive spare activation");
            if (!array.m_hasOneSpareSet)
                reportArray("the logical drives of an array have different spares");
            for (const LogicalDrive& drive : array.m_logicalDrives) {
                const auto reportDrive = [&](const std::string& what) {
                    errors.addError(CError::CommandFailed, ", " + what + ". Controller: " + controller.m_locationText +
                                                               ", Logical Drive: " + drive.m_id);
                };
                if (drive.isCachingNone())
                    reportDrive("a caching logical drive caches no logical drive, and no script builds it again");
                if (!drive.m_leastSize.empty())
                    reportDrive("a logical drive is smaller than any that a script can make, and no script builds it "
                                "again");
                if (drive.isCachedWithoutControllerCache())
                    reportDrive("SSDs cache a logical drive while its controller cache is off, and no script builds it "
                                "again");
                if (drive.isPlaintextWhereNewOnesAreEncrypted())
                    reportDrive("a logical drive is plaintext where its controller encrypts new ones, and this capture "
                                "builds it encrypted");
                if (drive.isEncryptedWhereNewOnesArePlaintext())
                    reportDrive("a logical drive is encrypted where its controller's encryption is off, and this "
                                "capture builds it plaintext");
                if (drive.hasVolatileKeys())
                    reportDrive("the data keys of a logical drive are volatile, and this capture makes them lasting");
                const std::string otherwise = whyABlankMakesItOtherwise(drive);
                if (otherwise.empty() || isNumberingReported)
                    continue;
                isNumberingReported = true;
                // A script that selects an array again after another can build it: it is the capture that cannot.
                errors.addError(CError::CommandFailed,
                                ", " + otherwise + ", and this capture fails at it there. Controller: " +
                                    controller.m_locationText + ", Logical Drive: " + drive.m_id);
            }
        }
    }
}

} // namespace

void runCaptureJob(const CommandLine& commandLine, CError& errors)
{
    if (commandLine.reset) {
        errors.addError(CError::InvalidAction, ", -reset cannot be combined with a Capture");
        return;
    }

    ControllerList controllers = listControllers(commandLine, commandLine.captureFile, /*capture=*/true, errors);
    if (controllers.hasFailed())
        return;
    if (DODEBUGOUT)
        controllers.debugDump();
    if (!controllers.isComplete() || std::ranges::any_of(controllers.controllers(), leavesUnreadOut))
        errors.addError(CError::CommandFailed, ", a device could not be read and the capture is incomplete");
    reportWhatNoScriptBuilds(controllers, errors);
    controllers.write();
}

void runApplyJob(const CommandLine& commandLine, CError& errors)
{
    const InputFileReader script(commandLine.inputFile, commandLine.reset, errors);
    if (!script.readOk())
        return;

    ControllerList controllers = listControllers(commandLine, kFoundFile, /*capture=*/false, errors);
    if (controllers.hasFailed())
        return;
    if (DODEBUGOUT) {
        controllers.debugDump();
        controllers.write();
        std::puts("\n\n");
    }

    applyScript(script, controllers, errors);

    if (DODEBUGOUT && !errors.hasErrors())
        listControllers(commandLine, kLeftFile, /*capture=*/true, errors).debugDump();
}
