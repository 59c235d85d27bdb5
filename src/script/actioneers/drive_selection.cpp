#include "script/actioneers/drive_selection.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "core/device_sort.h"
#include "interface/vocabulary.h"
#include "script/support/capabilities/lookups.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"

#include <algorithm>
#include <set>

using namespace Interface::Vocabulary;

namespace {

/// A drive type that a count also finds under another interface.
struct Equivalence {
    std::string_view driveType;
    std::string_view interface;
    bool isShingled = false;
};

constexpr Equivalence kEquivalences[] = {
    {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS_LOGICAL},
    {ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_LOGICAL},
    {ATTR_VALUE_INTERFACE_SAS_SMR_DM, ATTR_VALUE_INTERFACE_SAS, true},
    {ATTR_VALUE_INTERFACE_SATA_SMR_DM, ATTR_VALUE_INTERFACE_SATA, true},
};

bool isUnassigned(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
}

bool isFree(const Core::DevicePtr& drive, const SelectionRules& rules)
{
    return rules.unassigned ? std::ranges::find(*rules.unassigned, drive) != rules.unassigned->end()
                            : isUnassigned(*drive);
}

bool isOfType(const Core::Device& drive, std::string_view driveType)
{
    const std::string interface = drive.GetValueFor(ATTR_NAME_INTERFACE);
    const bool isShingled = drive.HasAttributeValue(ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT,
                                                    ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM);
    return driveType == kAnyDriveType || driveType == interface ||
           std::ranges::any_of(kEquivalences, [&](const Equivalence& row) {
               return row.driveType == driveType && row.interface == interface && (isShingled || !row.isShingled);
           });
}

Core::DevicePtr findListedDrive(const Core::DevicePtr& controller, const TextList& idParts, const SelectionRules& rules,
                                std::string& problem)
{
    std::vector<std::string_view> address = {ATTR_NAME_BOX, ATTR_NAME_BAY};
    if (drivesHavePortAddress(controller))
        address.insert(address.begin(), ATTR_NAME_PORT);
    if (idParts.size() != address.size()) {
        problem = " Drive ID: \"" + joinDriveIdParts(idParts) + "\" is invalid";
        return nullptr;
    }

    for (const Core::DevicePtr& drive : Core::findDescendants(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
        const auto hasPart = [&](std::string_view name, const std::string& part) {
            return drive->HasAttributeValue(name, part);
        };
        if (std::ranges::equal(address, idParts, hasPart) && (!rules.unassignedOnly || isFree(drive, rules)))
            return drive;
    }
    problem = " Drive \"" + joinDriveIdParts(idParts) + "\" is not valid.";
    return nullptr;
}

/// Largest first.
Core::DeviceList suitableDrives(Core::DeviceList drives, const SelectionRules& rules)
{
    sortByAttribute(drives.begin(), drives.end(), {ATTR_NAME_TOTAL_BLOCKS, /*descending=*/true});
    if (rules.requireStatusOK)
        drives.remove_if([](const Core::DevicePtr& drive) { return !isHealthy(*drive); });
    if (drives.empty())
        return drives;

    const std::string firstInterface = drives.front()->GetValueFor(ATTR_NAME_INTERFACE);
    drives.remove_if([&](const Core::DevicePtr& drive) {
        return rules.driveType.empty() ? drive->GetValueFor(ATTR_NAME_INTERFACE) != firstInterface
                                       : !isOfType(*drive, rules.driveType);
    });
    return drives;
}

DriveChoice selectByCount(const Core::DevicePtr& controller, const std::string& count, const SelectionRules& rules)
{
    const Core::DeviceList unassigned =
        rules.unassigned ? *rules.unassigned
                         : Core::findDescendants(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                                 {{ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED}});
    DriveChoice choice{.drives = suitableDrives(unassigned, rules)};
    if (count == kAllDrives)
        return choice;

    const std::uint64_t wanted = parseSize(count);
    if (wanted <= choice.drives.size())
        choice.drives.resize(wanted);
    else if (unassigned.empty())
        choice.problems = {" No matching disks found"};
    else if (wanted > unassigned.size() || rules.driveType.empty())
        choice.problems = {" Too many disks requested"};
    else
        choice.problems = {" Not enough drives of the specified type are available"};
    return choice;
}

/// Takes the identifiers of a list one by one. After a conflict it takes no more drives, but still says what is wrong.
class ListSelection {
public:
    ListSelection(const Core::DevicePtr& controller, const SelectionRules& rules)
        : m_controller(controller), m_rules(rules), m_interface(rules.driveType == kAnyDriveType ? "" : rules.driveType)
    {}

    void add(const std::string& id)
    {
        std::string problem;
        const Core::DevicePtr drive = findListedDrive(m_controller, splitString(id, ":"), m_rules, problem);
        if (!drive) {
            m_choice.problems.push_back(problem);
        } else if (m_rules.requireStatusOK && !isHealthy(*drive)) {
            m_choice.unhealthy.push_back(id);
            m_choice.unhealthyDrives.push_back(drive);
        } else {
            checkSpareSharing(drive, id);
            checkInterface(*drive, id);
            take(drive);
        }
    }

    const DriveChoice& choice() const { return m_choice; }

private:
    void checkSpareSharing(const Core::DevicePtr& drive, const std::string& id)
    {
        const TextList modes = spareModesOf(drive);
        const auto rejectSparesIn = [&](std::string_view rejected, const char* verdict) {
            for (const std::string& mode : modes) {
                if (mode == rejected)
                    addConflict(" Selected drive \"" + id + "\"" + verdict);
            }
        };
        if (m_rules.rejectAutoReplaceSpares)
            rejectSparesIn(ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING,
                           " is an AutoReplace Spare and can not be shared across arrays.");
        if (m_rules.rejectDedicatedSpares)
            rejectSparesIn(ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED,
                           " is an Dedicated Spare and can not be assigned as an AutoReplace Spare.");
    }

    /// The rebuild modes of the arrays other than the exempt one that have the drive as their spare.
    TextList spareModesOf(const Core::DevicePtr& drive) const
    {
        TextList modes;
        if (m_rules.unassigned) {
            if (m_rules.spareModes) {
                const auto [first, last] = m_rules.spareModes->equal_range(drive);
                for (auto each = first; each != last; ++each)
                    modes.push_back(each->second);
            }
            return modes;
        }
        if (!drive->HasAttributeValue(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE))
            return modes;
        for (const Core::DevicePtr& array : Core::findAssociated(drive, ASSOCIATION_SPARE_DRIVE)) {
            if (array != m_rules.exemptArray)
                modes.push_back(array->GetValueFor(ATTR_NAME_SPARE_REBUILD_MODE));
        }
        return modes;
    }

    void checkInterface(const Core::Device& drive, const std::string& id)
    {
        if (m_interface.empty())
            m_interface = drive.GetValueFor(ATTR_NAME_INTERFACE);
        else if (m_interface != drive.GetValueFor(ATTR_NAME_INTERFACE))
            addConflict(" Can not mix drive types or invalid drive type, drive: " + id);
    }

    void take(const Core::DevicePtr& drive)
    {
        if (m_hasConflict)
            return;
        if (m_takenNumbers.insert(drive->GetValueFor(ATTR_NAME_DEVICE_NUMBER)).second)
            m_choice.drives.push_back(drive);
        else
            addConflict("Duplicate drive");
    }

    void addConflict(std::string problem)
    {
        m_choice.problems.push_back(std::move(problem));
        m_hasConflict = true;
    }

    const Core::DevicePtr& m_controller;
    const SelectionRules& m_rules;
    std::string m_interface;
    std::set<std::string> m_takenNumbers;
    bool m_hasConflict = false;
    DriveChoice m_choice;
};

} // namespace

bool choosesByOrder(std::string_view driveList)
{
    return driveList == kAllDrives || isNumber(driveList);
}

DriveChoice selectPhysicalDrives(const Core::DevicePtr& controller, const std::string& driveList,
                                 const SelectionRules& rules)
{
    if (choosesByOrder(driveList))
        return selectByCount(controller, driveList, rules);

    ListSelection selection(controller, rules);
    for (const std::string& id : splitString(driveList, ","))
        selection.add(id);
    return selection.choice();
}

Core::DevicePtr findPhysicalDrive(const Core::DevicePtr& controller, const TextList& idParts, bool unassignedOnly,
                                  std::string& problem)
{
    return findListedDrive(controller, idParts, {.unassignedOnly = unassignedOnly}, problem);
}

std::string getDriveInterface(const Core::DevicePtr& controller, const std::string& driveId)
{
    std::string problem;
    const Core::DevicePtr drive =
        findPhysicalDrive(controller, splitString(driveId, ":"), /*unassignedOnly=*/false, problem);
    return drive ? drive->GetValueFor(ATTR_NAME_INTERFACE) : "";
}

bool isHealthy(const Core::Device& drive)
{
    return drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
}

std::string getArrayDriveInterface(const Core::DevicePtr& array)
{
    const Core::DeviceList drives = Core::findAssociated(array, ASSOCIATION_DATA_DRIVE);
    return drives.empty() ? "" : drives.front()->GetValueFor(ATTR_NAME_INTERFACE);
}

int getDriveCountIncrement(const Core::DevicePtr& device, std::string_view operationName, std::string_view argument,
                           std::string_view choice)
{
    const Core::CapabilityPtr drives = findArgumentClass(
        findCapability(getCapabilities(device, operationName), argument, choice), ATTR_NAME_UNIQUE_ID);
    return drives ? std::max(1, parseInteger(drives->GetValueFor(ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT))) : 1;
}

Step::Arguments driveArguments(const Core::DeviceList& drives)
{
    Step::Arguments arguments;
    for (const Core::DevicePtr& drive : drives)
        arguments.push_back({ATTR_NAME_UNIQUE_ID, drive->GetValueFor(ATTR_NAME_UNIQUE_ID)});
    return withoutEmpty(std::move(arguments));
}
