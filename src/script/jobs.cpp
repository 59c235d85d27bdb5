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

    // A file that holds no script has no Method, and says why.
    if (!script.isCustom())
        errors.addError(CError::InvalidMethod,
                        ", Not valid for Action= Reconfigure" +
                            (script.whyNoXmlScript().empty() ? "" : ". " + script.whyNoXmlScript()));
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

/// What a capture says of a state that it read and that its file does not build as it stands. Where no script builds
/// the state (a failure or other software left it, and the user repairs it on the server), the capture is no copy to
/// keep: error 3002, whose text goes on ", and no script builds it again". Where a script builds it, but the capture's
/// file builds it otherwise, or only with the change that its comment gives, the capture is whole: a warning of the
/// code that fits what the file meets says so. Each state has one reason, said once, as its section's comment is.
struct CaptureReason {
    /// CommandFailed where no script builds the state.
    CError::errorTypes code;
    const char* text;
};

constexpr CError::errorTypes kNoScriptBuildsIt = CError::CommandFailed;

template <typename Part>
struct StateReason {
    bool (*holds)(const Part&);
    CaptureReason reason;
};

constexpr StateReason<Array> kArrayReasons[] = {
    {[](const Array& array) { return !array.m_hasOneDriveSet; },
     {kNoScriptBuildsIt, "the logical drives of an array stand on different drives"}},
    {[](const Array& array) { return array.m_mixesInterfaces; },
     {kNoScriptBuildsIt, "the drives of an array are of more than one kind"}},
    {[](const Array& array) { return array.m_refused.hasUnfitSpare; },
     {kNoScriptBuildsIt, "an array names a drive that a script does not take for it"}},
    // A script made it of drives that were well: the capture builds it again where its drives are.
    {[](const Array& array) { return array.m_refused.hasDataDriveNotOk; },
     {CError::CannotCreateArray, "a data drive of an array is not OK, and this capture builds the array only where it "
                                 "is"}},
    {[](const Array& array) { return array.m_refused.hasSpareNotOk; },
     {CError::InvalidSpare, "a spare of an array is not OK, and this capture gives it to the array only where it is"}},
    {[](const Array& array) { return array.m_refused.hasDataDriveGone; },
     {CError::CannotCreateArray, "a data drive of an array is gone, and this capture builds the array only with "
                                 "another named in its place"}},
    {[](const Array& array) { return array.m_refused.hasSpareGone; },
     {CError::InvalidSpare, "a spare of an array is gone, and this capture gives it to the array only with another "
                            "named in its place"}},
    {[](const Array& array) { return array.m_hasSparesOfNoUse; },
     {CError::NoSuitableSpares, "an array has spares that a script gives it only with predictive spare activation, "
                                "which its controller has off, and this capture fails at them"}},
    {[](const Array& array) { return !array.m_hasOneSpareSet; },
     {kNoScriptBuildsIt, "the logical drives of an array have different spares"}},
};

constexpr StateReason<LogicalDrive> kLogicalDriveReasons[] = {
    {[](const LogicalDrive& drive) { return drive.isCachingNone(); },
     {kNoScriptBuildsIt, "a caching logical drive caches no logical drive"}},
    {[](const LogicalDrive& drive) { return !drive.m_leastSize.empty(); },
     {kNoScriptBuildsIt, "a logical drive is smaller than any that a script can make"}},
    {[](const LogicalDrive& drive) { return drive.isCachedWithoutControllerCache(); },
     {kNoScriptBuildsIt, "SSDs cache a logical drive while its controller cache is off"}},
    // A script builds these under a login, which no capture holds; in express local encryption there is none. Where
    // the controller's mode could not be read, it is not known which.
    {[](const LogicalDrive& drive) {
         return drive.isPlaintextWhereNewOnesAreEncrypted() && drive.isEncryptionModeRead() &&
                !drive.isOnExpressEncryption();
     },
     {CError::EncryptionLoginRequired, "a logical drive is plaintext where its controller encrypts new ones, and this "
                                       "capture builds it encrypted"}},
    {[](const LogicalDrive& drive) {
         return drive.isPlaintextWhereNewOnesAreEncrypted() && drive.isEncryptionModeRead() &&
                drive.isOnExpressEncryption();
     },
     {CError::PlaintextNotAllowed, "a logical drive is plaintext where its controller encrypts new ones, and this "
                                   "capture builds it encrypted"}},
    {[](const LogicalDrive& drive) { return drive.isEncryptedWhereNewOnesArePlaintext(); },
     {CError::EncryptionDisabled, "a logical drive is encrypted where its controller's encryption is off, and this "
                                  "capture builds it plaintext"}},
    {[](const LogicalDrive& drive) {
         return drive.hasVolatileKeys() && drive.isEncryptionModeRead() && !drive.isOnExpressEncryption();
     },
     {CError::EncryptionLoginRequired, "the data keys of a logical drive are volatile, and this capture makes them "
                                       "lasting"}},
    {[](const LogicalDrive& drive) {
         return drive.hasVolatileKeys() && drive.isEncryptionModeRead() && drive.isOnExpressEncryption();
     },
     {CError::EncryptionLoginNotAvailable, "the data keys of a logical drive are volatile, and this capture makes them "
                                           "lasting"}},
};

constexpr StateReason<Controller> kControllerReasons[] = {
    // A script can name any identifier, so a boot volume that names none of the controller's volumes is no state that
    // no script builds; but on a twin that identifier would name whichever volume came to have it.
    {[](const Controller& controller) {
         return leavesBootVolumeUnset(controller, /*isPrimary=*/true) ||
                leavesBootVolumeUnset(controller, /*isPrimary=*/false);
     },
     {CError::InvalidLogicalDrive, "a boot volume of a controller names no volume that the controller holds, and this "
                                   "capture leaves it unset"}},
};

/// A blank controller numbers the logical drives of a script in the order of the script, and makes a caching logical
/// drive only after the one that it caches: an apply of the capture fails at the first that it makes otherwise, with
/// the error of a number that is not the next. A script that selects an array again after another builds it.
constexpr StateReason<LogicalDrive> kNumberingReasons[] = {
    {[](const LogicalDrive& drive) { return !drive.m_cachesLater.empty(); },
     {CError::LogicalDriveIdNotNext, "a caching logical drive stands before the logical drive that it caches, and this "
                                     "capture fails at it there"}},
    {[](const LogicalDrive& drive) { return !drive.m_numberOnBlank.empty(); },
     {CError::LogicalDriveIdNotNext, "a blank controller numbers a logical drive otherwise, and this capture fails at "
                                     "it there"}},
};

/// A blank controller makes the logical drives of a script in the order of the script, and one that those before it
/// leave no room for as the capture asks for it fails there with the error that the configure reports of it.
constexpr char kRefusedOnBlank[] = "a blank controller that makes the logical drives of this capture in its order "
                                   "does not make a logical drive as it asks for it, at any size, and this capture "
                                   "fails at it there";

void report(const CaptureReason& reason, const std::string& where, CError& errors)
{
    if (reason.code == kNoScriptBuildsIt)
        errors.addError(reason.code, ", " + std::string(reason.text) + ", and no script builds it again. " + where);
    else
        errors.addWarning(reason.code, ", " + std::string(reason.text) + ". " + where);
}

template <typename Part, std::size_t N>
void reportStates(const StateReason<Part> (&reasons)[N], const Part& part, const std::string& where, CError& errors)
{
    for (const StateReason<Part>& row : reasons) {
        if (row.holds(part))
            report(row.reason, where, errors);
    }
}

/// Says why the capture does not build an array or logical drive as it stands, of what it holds: a controller whose
/// arrays it left out holds none.
void reportWhatTheCaptureDoesNotBuild(const ControllerList& controllers, CError& errors)
{
    for (const Controller& controller : controllers.controllers()) {
        if (leavesArraysOut(controller))
            continue;
        const std::string at = "Controller: " + controller.m_locationText;
        reportStates(kControllerReasons, controller, at, errors);
        bool isNumberingReported = false;
        for (const Array& array : controller.m_arrays) {
            reportStates(kArrayReasons, array, at + ", Array: " + array.m_label, errors);
            for (const LogicalDrive& drive : array.m_logicalDrives) {
                const std::string where = at + ", Logical Drive: " + drive.m_id;
                reportStates(kLogicalDriveReasons, drive, where, errors);
                if (drive.m_refusalOnBlank)
                    report({*drive.m_refusalOnBlank, kRefusedOnBlank}, where, errors);
                const auto numbering = std::ranges::find_if(
                    kNumberingReasons, [&](const StateReason<LogicalDrive>& row) { return row.holds(drive); });
                if (isNumberingReported || numbering == std::ranges::end(kNumberingReasons))
                    continue;
                isNumberingReported = true;
                report(numbering->reason, where, errors);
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
    reportWhatTheCaptureDoesNotBuild(controllers, errors);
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
