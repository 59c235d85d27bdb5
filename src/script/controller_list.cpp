#include "script/controller_list.h"

#include "common/streams/file_text.h"
#include "common/sync/signals_held_back.h"
#include "common/text.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/read_physical_drive_info.h"
#include "script/capture/capture.h"
#include "script/capture/debug_listing.h"
#include "script/capture/unwritten_capture.h"
#include "script/errors/error_collector.h"
#include "script/scripting_globals.h"
#include "script/start_up.h"
#include "script/support/library_switches.h"
#include "script/support/seen_sources.h"
#include "script/switches.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <unistd.h>

using namespace Interface::Vocabulary;

namespace {

void writeLibrarySwitches(const QDMSCRIPTING_PRIVATE::ScriptingGlobals& globals)
{
    if (DOCACHEMOD)
        writeCacheSettings(globals.m_root);
    if (globals.m_offline)
        writeOfflineCapabilityMask(globals.m_root);
    if (SPLITJOIN)
        writeSplitJoinCapabilityMask(globals.m_root);
    writeScriptingCapabilityMask(globals.m_root);
}

/// A file that takes appends only, or no writes, fails here as the capture would fail to replace its text. One that
/// this open makes is the run's to remove until the capture is in it.
std::FILE* openForReplacement(const std::string& fileName)
{
    int fd = -1;
    int error = 0;
    {
        // A signal must not come between making the file and claiming it. Making it never waits, as the open of a
        // pipe waits for its reader.
        const Common::Synchronization::SignalsHeldBack untilClaimed;
        const Common::CreatedFile created = Common::createForReplacement(fileName);
        error = errno;
        fd = created.fd;
        if (fd >= 0)
            UnwrittenCapture::claim(created.directory, created.name, fd);
    }
    if (fd < 0 && error == EEXIST)
        fd = Common::openForReplacement(fileName);
    std::FILE* const file = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (fd >= 0 && !file)
        ::close(fd);
    return file;
}

} // namespace

ControllerList::ControllerList(Options options, CError& errors) : m_options(std::move(options)), m_errors(errors)
{
    openFile();
    if (m_failed)
        return;

    if (m_options.capture)
        initializeScriptOperations();
    else
        initializeDiscoveryOperations();
    initializeScriptingGlobals(OFFLINE, /*skipTables=*/true);

    discover();
    Common::sort(m_controllers.begin(), m_controllers.end(), Controller::SortPredicate);
    reportFindings();
    if (m_failed && m_options.keepsEarlierCapture && m_file)
        replaceCapture("");
}

void ControllerList::openFile()
{
    // A file that is to receive nothing is not emptied either: it may be the very script. Nor is the capture's own
    // before its text is whole.
    const bool isEmptiedNow = (m_options.capture || DODEBUGOUT) && !m_options.keepsEarlierCapture;
    if (m_options.keepsEarlierCapture)
        m_file.reset(openForReplacement(m_options.fileName));
    else
        m_file.reset(std::fopen(m_options.fileName.c_str(), isEmptiedNow ? "w" : "a"));
    if (!m_file)
        reportFileFailure();
}

void ControllerList::discover()
{
    const QDMSCRIPTING_PRIVATE::ScriptingGlobals& globals = QDMSCRIPTING_PRIVATE::scriptingGlobals();
    writeLibrarySwitches(globals);

    Core::Device& root = *globals.m_root;
    const Core::ResultList results = m_options.capture || root.Children().empty() ? root.Reenumerate() : root.Refresh();

    for (const Core::DevicePtr& controller : Core::findChildren(root, ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
        if (takes(*controller))
            m_controllers.emplace_back(controller);
        else if (takesBesideSlot(*controller))
            m_slotsLeftOut.push_back(controller->GetValueFor(ATTR_NAME_SLOT));
    }
    for (Controller& controller : m_controllers) {
        const bool leavesGap = leftUnread(controller.m_device, results);
        const bool isPartlyRead = leavesGap || (m_options.capture && leftOutOfCapture(controller.m_device, results));
        // The file that a capture writes is what a twin builds, read or not: each logical drive of it that was read
        // whole is sized as a blank controller offers it there.
        const bool isJudged = !m_options.capture || controller.sizeAsBlankWould(!isPartlyRead);
        if (leavesGap && m_options.capture) {
            controller.m_areLogicalDrivesPartlyRead = leftLogicalDrivesUnread(controller.m_device, results);
            controller.forgetWhatAGapHides(results);
            controller.m_arraysUnlisted = leftArraysUnlisted(controller.m_device, results);
        }
        controller.m_isPartlyRead = isPartlyRead || !isJudged;
        if (controller.m_isPartlyRead)
            m_unreadControllers.push_back(controller.m_device.get());
    }
    for (const Core::OperationReturn& result : results) {
        if (!missesControllers(result))
            continue;
        std::vector<std::string> serialNumbers = result.GetList(ATTR_NAME_SERIAL_NUMBER);
        if (serialNumbers.empty())
            serialNumbers.emplace_back();
        std::ranges::move(serialNumbers, std::back_inserter(m_missedControllers));
    }
    m_isComplete = m_unreadControllers.empty() && m_missedControllers.empty();
}

bool ControllerList::missesControllers(const Core::OperationReturn& result) const
{
    // A run for one slot does not miss the controllers of the others, nor one for external controllers any of them.
    return !result.IsSuccess() &&
           result.HasAttributeValue(ATTR_NAME_OPERATION_NAME, OPERATION_DISCOVER_ARRAY_CONTROLLERS) &&
           m_options.slot.empty() && !m_options.external;
}

bool ControllerList::isComplete(const Controller& controller) const
{
    return std::ranges::find(m_unreadControllers, controller.m_device.get()) == m_unreadControllers.end();
}

bool ControllerList::takesBesideSlot(const Core::Device& controller) const
{
    return !m_options.external &&
           (!m_options.encryptionOnly || controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED));
}

bool ControllerList::takes(const Core::Device& controller) const
{
    if (!takesBesideSlot(controller))
        return false;
    return m_options.slot.empty() || !controller.HasAttribute(ATTR_NAME_SLOT) ||
           controller.HasAttributeValue(ATTR_NAME_SLOT, m_options.slot);
}

void ControllerList::reportFindings()
{
    if (m_controllers.empty() && m_options.encryptionOnly) {
        m_errors.addWarning(CError::NoControllers, ". Array Controllers were restricted to Encrypting controllers.");
    } else if (m_controllers.empty() && !m_isComplete) {
        // A controller that did not answer is there all the same.
        reportMissingControllers(m_errors);
        m_failed = true;
    } else if (m_controllers.empty()) {
        // Controllers that stand in other slots were found all the same.
        const char* const slots = m_slotsLeftOut.size() == 1 ? "slot " : "slots ";
        const std::string detail = m_slotsLeftOut.empty()
                                       ? ""
                                       : " in slot \"" + m_options.slot + "\": the controllers found are in " + slots +
                                             Common::join(m_slotsLeftOut, ", ");
        m_errors.addError(CError::NoControllers, detail);
        m_failed = true;
    }

    for (const Controller& controller : m_controllers) {
        if (controller.needsUpdatedSoftware())
            m_errors.addWarning(CError::ConfiguredByNewerSoftware,
                                " Controller: \"" + controller.m_locationText + "\"");
    }
}

void reportMissingControllers(CError& errors)
{
    errors.addError(CError::CommandFailed, ", not every controller could be read.");
}

void ControllerList::reportFileFailure()
{
    if (m_options.keepGoingWithoutFile)
        return;
    m_errors.addError(CError::CannotOpenCaptureFile, ", File name: " + m_options.fileName);
    m_failed = true;
}

void ControllerList::reportWriteFailure(int error)
{
    if (m_options.keepGoingWithoutFile)
        return;
    // The file was opened: it is its write that failed, as for a full disk or the file size limit.
    m_errors.addError(CError::CommandFailed,
                      ", the capture could not be written: " + std::string(std::strerror(error)) +
                          ", File name: " + m_options.fileName);
    m_failed = true;
}

const Controller* ControllerList::find(std::string_view reference) const
{
    for (const Controller& controller : m_controllers) {
        if (controller.matches(reference))
            return &controller;
    }
    return nullptr;
}

void ControllerList::replaceCapture(std::string_view text)
{
    // A signal waits for the whole text: one that came while the new text is written beside the earlier one would leave
    // that file there, and one between emptying a file and filling it neither capture.
    const Common::Synchronization::SignalsHeldBack untilWritten;
    const int replaced = Common::replaceOpenedFileText(m_options.fileName, ::fileno(m_file.get()), text);
    m_file.reset();
    // A file that this run made for a capture that could not go in, for want of room or a size limit, goes as it came.
    if (replaced != 0 && !text.empty())
        UnwrittenCapture::removeIfUnwritten();
    UnwrittenCapture::release();
    if (replaced != 0)
        reportWriteFailure(replaced);
}

void ControllerList::write()
{
    if (!m_file)
        return;
    const CaptureForm form = hasXmlExtension(m_options.fileName) ? CaptureForm::Xml : CaptureForm::Ini;
    replaceCapture(captureText(m_controllers, form, m_missedControllers));
}

void ControllerList::debugDump() const
{
    for (const Controller& controller : m_controllers)
        std::fputs(debugListing(controller).c_str(), stdout);
}
