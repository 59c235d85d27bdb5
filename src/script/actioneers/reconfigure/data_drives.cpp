#include "script/actioneers/reconfigure/data_drives.h"

#include "common/format.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/actioneers/drive_selection.h"
#include "script/model/drive_listings.h"
#include "script/support/device_attributes.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/step.h"

using namespace Interface::Vocabulary;

namespace {

constexpr Step kShrink = {
    OPERATION_WRITE_SHRINK_ARRAY, {CError::CannotShrinkArray, {", "}}, {CError::CannotShrinkArray}};
constexpr Step kMove = {
    OPERATION_WRITE_MOVE_ARRAY, {CError::CannotMoveArray, {", "}}, {CError::CannotMoveArray, {".  ", "."}}};
constexpr Step::Report kCannotExpand = {CError::CannotExpandArray, {.reason = Wording::Reason::SentenceOrBlank}};

/// The drives that an array has, beside those that a script asks for.
struct DriveLists {
    DriveLists(const Core::DevicePtr& array, const std::string& driveList)
        : present(getAssociatedDriveIds(array, ASSOCIATION_DATA_DRIVE)), requested(splitString(driveList, ",")),
          joining(listDifference(present, requested)), leaving(listDifference(requested, present))
    {}

    bool isShrinkRequest() const { return requested.size() < present.size() && joining.empty(); }
    bool isExpandRequest() const { return requested.size() > present.size() && leaving.empty(); }
    bool isMoveRequest() const { return requested.size() == present.size() && !leaving.empty(); }

    const TextList present;
    const TextList requested;
    const TextList joining;
    const TextList leaving;
};

class DriveChange : public DriveLists {
public:
    DriveChange(const Core::DevicePtr& array, const std::string& driveList, CError& errors)
        : DriveLists(array, driveList), m_array(array), m_controller(array->GetParent()), m_errors(errors)
    {}

    bool shrinkArray();
    bool expandArray();
    bool moveArray();

private:
    bool isCompleteReplacement() const { return leaving.size() == requested.size(); }
    DriveChoice select(const TextList& ids, const std::string& driveType = {}) const;
    bool checkChoice(const DriveChoice& choice);
    bool checkJoiningAreUnassigned();
    bool checkRecording(const Core::DeviceList& drives);
    bool refuse(CError::errorTypes code, std::string detail);

    const Core::DevicePtr m_array;
    const Core::DevicePtr m_controller;
    CError& m_errors;
};

bool DriveChange::shrinkArray()
{
    if (!kShrink.checkAvailable(m_array, m_errors))
        return false;

    const int increment =
        getDriveCountIncrement(m_array, kShrink.operation, ATTR_NAME_SHRINK_TYPE, ATTR_VALUE_SHRINK_TYPE_ORIGINAL);
    if ((present.size() - requested.size()) % increment != 0)
        return refuse(CError::InvalidDriveCount,
                      Common::format(", to shrink this array disks must be removed in increments of %d", increment));

    const DriveChoice removed = select(leaving);
    Step::Arguments arguments = driveArguments(removed.drives);
    arguments.push_back({ATTR_NAME_SHRINK_TYPE, ATTR_VALUE_SHRINK_TYPE_ORIGINAL});
    return checkChoice(removed) && kShrink.run(m_array, arguments, m_errors);
}

bool DriveChange::expandArray()
{
    constexpr const char* kOperation = OPERATION_WRITE_EXPAND_ARRAY;
    if (!Step{kOperation, kCannotExpand}.checkAvailable(m_array, m_errors) || !checkJoiningAreUnassigned())
        return false;

    const DriveChoice added = select(joining);
    const int count = static_cast<int>(added.drives.size());
    const int singly =
        getDriveCountIncrement(m_array, kOperation, ATTR_NAME_EXPAND_TYPE, ATTR_VALUE_EXPAND_TYPE_ORIGINAL);
    const int byGroups =
        getDriveCountIncrement(m_array, kOperation, ATTR_NAME_EXPAND_TYPE, ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS);
    if (count % singly != 0 && count % byGroups != 0)
        return refuse(CError::InvalidDriveCount,
                      Common::format(" (%d new), to expand this array disks must be added in increments of %d or %d.",
                                     count, singly, byGroups));
    if (!checkChoice(added) || !checkRecording(added.drives))
        return false;

    Step::Arguments arguments = driveArguments(added.drives);
    arguments.push_back({ATTR_NAME_EXPAND_TYPE, count % byGroups == 0 ? ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS
                                                                      : ATTR_VALUE_EXPAND_TYPE_ORIGINAL});
    const Core::OperationReturn result = Core::performByName(*m_array, kOperation, arguments);
    if (result)
        return true;
    if (reportFailedRead(result, m_errors))
        return false;
    // A command that failed gives no reason, and a label with nothing after it would read as a cut-off text.
    const std::string reason = getOperationFailureReason(result);
    return refuse(CError::CannotExpandArray, reason.empty() ? "" : " Error = " + reasonInWords(reason));
}

bool DriveChange::moveArray()
{
    if (!kMove.checkAvailable(m_array, m_errors) || !checkJoiningAreUnassigned())
        return false;

    // Only an array that leaves all of its drives can change to another interface.
    const DriveChoice target =
        select(requested, isCompleteReplacement() ? getDriveInterface(m_controller, requested.front())
                                                  : m_array->GetValueFor(ATTR_NAME_INTERFACE));
    return checkChoice(target) && kMove.run(m_array, driveArguments(target.drives), m_errors);
}

DriveChoice DriveChange::select(const TextList& ids, const std::string& driveType) const
{
    return selectPhysicalDrives(m_controller, joinWithCommas(ids), {.driveType = driveType});
}

bool DriveChange::checkChoice(const DriveChoice& choice)
{
    return (!choice.drives.empty() && choice.problems.empty()) ||
           refuse(CError::InvalidPhysicalDrive, " " + joinWithCommas(choice.problems));
}

/// Each by its identifier: a selection would take a stray number at the end of the list for a count of drives.
bool DriveChange::checkJoiningAreUnassigned()
{
    TextList problems;
    for (const std::string& id : joining) {
        std::string problem;
        if (!findPhysicalDrive(m_controller, splitString(id, ":"), /*unassignedOnly=*/true, problem))
            problems.push_back(problem);
    }
    return problems.empty() || checkChoice({.problems = problems});
}

bool DriveChange::checkRecording(const Core::DeviceList& drives)
{
    constexpr const char* kRecording = ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT;
    bool matches = true;
    for (const Core::DevicePtr& drive : drives) {
        if (drive->GetValueFor(kRecording) != m_array->GetValueFor(kRecording))
            matches = refuse(CError::InvalidPhysicalDrive, ". Shingled Magnetic Recording type mismatch.");
    }
    return matches;
}

bool DriveChange::refuse(CError::errorTypes code, std::string detail)
{
    m_errors.addError(code, std::move(detail));
    return false;
}

} // namespace

bool isSameDriveSet(const Core::DevicePtr& array, const std::string& driveList)
{
    return hasSameElements(getAssociatedDriveIds(array, ASSOCIATION_DATA_DRIVE), splitString(driveList, ","));
}

bool isDriveChangeRequest(const Core::DevicePtr& array, const std::string& driveList)
{
    const DriveLists change(array, driveList);
    return change.isShrinkRequest() || change.isExpandRequest() || change.isMoveRequest();
}

bool changeDataDrives(const Core::DevicePtr& array, const std::string& driveList, CError& errors)
{
    DriveChange change(array, driveList, errors);
    if (change.isShrinkRequest())
        return change.shrinkArray();
    if (change.isExpandRequest())
        return change.expandArray();
    if (change.isMoveRequest())
        return change.moveArray();

    errors.addError(CError::InvalidArrayModification, ".");
    return false;
}
