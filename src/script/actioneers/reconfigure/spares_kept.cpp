#include "script/actioneers/reconfigure/spares_kept.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/spares/manage_spares.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/reconfigure/array_section.h"
#include "script/actioneers/reconfigure/data_drives.h"
#include "script/actioneers/reconfigure/logical_drive_changes.h"
#include "script/actioneers/steps/spare_selection.h"
#include "script/actioneers/steps/spare_steps.h"
#include "script/language/keyword_table.h"
#include "script/model/drive_listings.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"
#include "script/support/steps/step.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;
using Operations::PhysicalDrives;

bool holds(const PhysicalDrives& drives, const std::shared_ptr<Schema::PhysicalDrive>& drive)
{
    return std::ranges::find(drives, drive) != drives.end();
}

/// The RAID levels that the array's logical drives have once its logical drive sections are done, and whether one of
/// those changes a level or deletes a logical drive. Nothing where a level is not known.
struct PlannedLevels {
    std::vector<std::string> levels;
    bool changes = false;
};

std::optional<PlannedLevels> planLevels(const Section& section, const Core::DevicePtr& array, CError& errors)
{
    const std::optional<Sections> drives = getLogicalDriveSections(section, errors);
    if (!drives)
        return std::nullopt;

    PlannedLevels planned;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*array)) {
        std::string level = drive->GetValueFor(ATTR_NAME_RAID);
        const auto own = std::ranges::find_if(*drives, [&](const Section& each) {
            return drive->HasAttributeValue(ATTR_NAME_DRIVE_NUMBER, toZeroBasedText(each.statements.front()->m_text));
        });
        if (own != drives->end()) {
            const std::optional<LogicalDriveChanges> changes = readLogicalDriveChanges(*own, errors);
            if (!changes)
                return std::nullopt;
            if (changes->deletes() && changes->cacheWritePolicy.empty()) {
                planned.changes = true;
                continue;
            }
            if (!changes->raid.empty() && changes->raid != level) {
                planned.changes = true;
                level = changes->raid;
            }
        }
        if (level.empty())
            return std::nullopt;
        planned.levels.push_back(level);
    }
    return planned;
}

/// The drives that the array holds once its section has changed them, or nothing where they are not known; `changes`
/// tells whether the section changes them.
std::optional<PhysicalDrives> planDataDrives(const Section& section, const Core::DevicePtr& array, bool& changes)
{
    const std::string driveList = section.lastValue(DRIVE);
    changes = !driveList.empty() && isDriveChangeRequest(array, driveList);
    if (!changes)
        return Core::associated<Schema::PhysicalDrive>(array, ASSOCIATION_DATA_DRIVE);

    const DriveChoice choice = selectPhysicalDrives(array->GetParent(), driveList);
    if (choice.drives.empty() || !choice.problems.empty())
        return std::nullopt;
    return Core::ofClass<Schema::PhysicalDrive>(choice.drives);
}

/// The array on `dataDrives` with logical drives of `levels`, with the drives around it as a configure script would
/// find them: those that it gives up and its own spares unassigned, and the spares of the controller's other arrays
/// whose spares are dedicated.
Operations::PlannedArray planAround(const Core::DevicePtr& array, const PhysicalDrives& dataDrives,
                                    const std::vector<std::string>& levels)
{
    Operations::PlannedArray planned{.dataDrives = dataDrives};
    for (const std::string& level : levels) {
        planned.hasRaid0Drive |= level == ATTR_VALUE_RAID_0;
        planned.hasFaultTolerantDrive |= level != ATTR_VALUE_RAID_0;
    }

    const Core::DevicePtr controller = array->GetParent();
    for (const auto& drive : Operations::collectUnassignedDrives(*controller)) {
        if (!holds(planned.dataDrives, drive))
            planned.unassigned.push_back(drive);
    }
    for (const auto& drive : Core::associated<Schema::PhysicalDrive>(array, ASSOCIATION_DATA_DRIVE)) {
        if (!holds(planned.dataDrives, drive))
            planned.unassigned.push_back(drive);
    }
    for (const auto& other : Core::children<Schema::Array>(controller)) {
        if (other == array ||
            !other->HasAttributeValue(ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED))
            continue;
        for (const auto& spare : Core::associated<Schema::PhysicalDrive>(other, ASSOCIATION_SPARE_DRIVE))
            planned.dedicatedSparesOfOthers.push_back(spare);
    }
    for (const auto& spare : Core::associated<Schema::PhysicalDrive>(array, ASSOCIATION_SPARE_DRIVE)) {
        if (!holds(planned.dedicatedSparesOfOthers, spare))
            planned.unassigned.push_back(spare);
    }
    return planned;
}

/// The array as its section leaves it. Nothing where what it makes is not known, or where the section changes neither
/// its data drives nor its logical drives and `evenUnchanged` is false.
std::optional<Operations::PlannedArray> planArray(const Section& section, const Core::DevicePtr& array, CError& errors,
                                                  bool evenUnchanged = false)
{
    bool changesDrives = false;
    const std::optional<PhysicalDrives> dataDrives = planDataDrives(section, array, changesDrives);
    const std::optional<PlannedLevels> levels = planLevels(section, array, errors);
    // The last logical drive takes the array with it, and with that its spares.
    if (!dataDrives || !levels || levels->levels.empty() || (!evenUnchanged && !changesDrives && !levels->changes))
        return std::nullopt;
    return planAround(array, *dataDrives, levels->levels);
}

/// The array as it is, where the spare step of its section finds it: that step comes before the changes of its data
/// drives and logical drives. Nothing where a level is not known.
std::optional<Operations::PlannedArray> planArrayAsItIs(const Core::DevicePtr& array)
{
    std::vector<std::string> levels;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*array)) {
        levels.push_back(drive->GetValueFor(ATTR_NAME_RAID));
        if (levels.back().empty())
            return std::nullopt;
    }
    if (levels.empty())
        return std::nullopt;
    return planAround(array, Core::associated<Schema::PhysicalDrive>(array, ASSOCIATION_DATA_DRIVE), levels);
}

bool namesDrives(const std::string& spareList)
{
    return asksForSpares(spareList) && !isNumber(spareList) && spareList != kAllDrives && spareList != OptionWord::kYes;
}

} // namespace

bool checkNamedSparesKeptWithoutPrediction(const Section& block, CError& errors)
{
    const CommandType* mode = block.findStatement(CommandType::PREDICTIVE_SPARE_ACTIVATION);
    auto* controller = dynamic_cast<Schema::ArrayController*>(block.device().get());
    if (!mode || mode->m_text != ATTR_VALUE_SPARE_MODE_LEGACY || !controller ||
        !Operations::rebuildsPredictively(*controller))
        return true;

    std::optional<Sections> arrays;
    {
        const CError::Trial unreported(errors); // the steps report what the block gets wrong
        arrays = getArraySections(block, errors);
    }
    for (const Section& section : arrays.value_or(Sections())) {
        const Core::DevicePtr array = findArrayByLabel(block.device(), getArrayLabel(section));
        // A split or a join ignores the section's spares; the steps report what the tree does not show.
        if (!array || section.has(CommandType::SPLIT) || section.has(CommandType::SPLITMIRROR) ||
            section.has(CommandType::JOIN) || !asksForSpares(section.lastValue(CommandType::ONLINE_SPARE)) ||
            !wasSeen(array, GuardedSource::LogicalDrives))
            continue;
        std::optional<Operations::PlannedArray> planned;
        {
            const CError::Trial unreported(errors); // the steps report what the section gets wrong
            planned = planArray(section, array, errors, /*evenUnchanged=*/true);
        }
        // The spare step finds the array as it is, in the new mode; the section's other changes leave it as planned.
        std::optional<Operations::PlannedArray> states[] = {planArrayAsItIs(array), std::move(planned)};
        for (std::optional<Operations::PlannedArray>& state : states) {
            // What would refuse the spares in either mode is the steps' to report.
            if (!state || !Operations::judgeSparesOfPlannedArray(*state, *controller))
                continue;
            state->rebuildsPredictively = false;
            if (const Core::FilterReturn use = Operations::judgeSparesOfPlannedArray(*state, *controller); !use) {
                reportSparesUnavailable(use.GetUnavailableReason(), errors);
                return false;
            }
        }
    }
    return true;
}

bool checkNamedSparesKept(const Section& section, const Core::DevicePtr& array, CError& errors)
{
    const std::string spareList = section.lastValue(ONLINE_SPARE);
    auto* controller = dynamic_cast<Schema::ArrayController*>(array->GetParent().get());
    // Where the tree does not show the array whole, the steps refuse the change for that.
    if (!asksForSpares(spareList) || !controller || !wasSeen(array, GuardedSource::LogicalDrives))
        return true;

    std::optional<Operations::PlannedArray> planned;
    {
        const CError::Trial unreported(errors); // the steps report what the section gets wrong
        planned = planArray(section, array, errors);
    }
    if (!planned)
        return true;

    if (const Core::FilterReturn available = Operations::judgeSparesOfPlannedArray(*planned, *controller); !available) {
        reportSparesUnavailable(available.GetUnavailableReason(), errors);
        return false;
    }
    const DriveChoice named =
        namesDrives(spareList) ? selectPhysicalDrives(array->GetParent(), spareList) : DriveChoice();
    if (!named.problems.empty())
        return true;
    for (const auto& spare : Core::ofClass<Schema::PhysicalDrive>(named.drives)) {
        if (holds(planned->dataDrives, spare))
            continue;
        if (const Core::OperationReturn fit = Operations::checkCanBeSpare(*spare, *planned, *controller); !fit) {
            reportSparesRefused(fit, errors);
            return false;
        }
    }
    return true;
}

namespace {

/// The array that holds one of the logical drives, or null.
Core::DevicePtr findArrayHolding(const Core::DevicePtr& controller, const TextList& volumes)
{
    for (const auto& array : Core::children<Schema::Array>(controller)) {
        for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*array)) {
            if (listContains(volumes, drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)))
                return array;
        }
    }
    return nullptr;
}

bool isOfUse(const Core::DevicePtr& array, const Core::Device& controller)
{
    auto* described = dynamic_cast<Schema::Array*>(array.get());
    return described && Operations::judgeUseForSpares(*described, controller);
}

} // namespace

KeptSpares::KeptSpares(const Section& section, const Core::DevicePtr& array, CError& errors)
{
    if (!array || !array->GetParent())
        return;
    {
        const CError::Trial unreported(errors);
        if (const std::optional<PlannedLevels> levels = planLevels(section, array, errors);
            levels && levels->levels.empty())
            return;
    }
    record(array);
}

KeptSpares::KeptSpares(const Core::DevicePtr& array)
{
    if (array && array->GetParent())
        record(array);
}

void KeptSpares::record(const Core::DevicePtr& array)
{
    m_label = array->GetValueFor(ATTR_NAME_ARRAY_LABEL);
    m_spares = getAssociatedDriveIds(array, ASSOCIATION_SPARE_DRIVE);
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*array))
        m_volumes.push_back(drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
    m_wasOfUse = isOfUse(array, *array->GetParent());
}

void KeptSpares::keepPresent(const Core::DevicePtr& array)
{
    if (!m_label.empty() && array)
        m_spares = getAssociatedDriveIds(array, ASSOCIATION_SPARE_DRIVE);
}

void KeptSpares::warnOfTaken(const Core::DevicePtr& controller, CError& errors) const
{
    // A reading that left part out has ended the run with an error that says so; what it shows tells nothing here.
    if (m_spares.empty() || !controller || !wasSeen(controller, GuardedSource::LogicalDrives))
        return;

    const Core::DevicePtr array = findArrayHolding(controller, m_volumes);
    // A logical drive that the reading could not sense stands in the tree as it was, with the spares that it had.
    if (!wasSeen(array ? array : controller, GuardedSource::TransformingState)) {
        warnUnseen(errors, namingArrayOfUnknownState(array ? array : controller));
        return;
    }
    auto* described = dynamic_cast<Schema::Array*>(array.get());
    const TextList present = array ? getAssociatedDriveIds(array, ASSOCIATION_SPARE_DRIVE) : TextList();
    const Core::FilterReturn use =
        described ? Operations::judgeUseForSpares(*described, *controller) : Core::FilterReturn();
    const bool isOfUseNow = described && use;
    // A logical drive whose RAID level could not be read tells nothing of whether the spares are of use.
    const bool isUseKnown = described && use.GetUnavailableReason() != ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN;
    for (const std::string& spare : m_spares) {
        const bool stays = listContains(present, spare);
        if (stays && (isOfUseNow || !m_wasOfUse || !isUseKnown))
            continue;

        const std::string lead =
            ", spare \"" + spare + "\" " + (stays ? "is of no use to" : "no longer serves") + " array " + m_label;
        if (!described) {
            errors.addWarning(CError::InvalidSpare, lead + ", as its logical drives are gone.");
            continue;
        }
        if (!isOfUseNow && isUseKnown) {
            errors.addWarning(CError::NoSuitableSpares, lead + CError::getReasonText(use.GetUnavailableReason()) + ".");
            continue;
        }
        std::string problem;
        const Core::DevicePtr drive = findPhysicalDrive(controller, splitString(spare, ":"), false, problem);
        const Core::OperationReturn fit =
            drive ? Operations::checkCanBeSpare(*drive, *described, *controller) : Core::success();
        errors.addWarning(CError::InvalidSpare, lead + getFailureReasonText({.suffix = ".", .fallback = "."}, fit));
    }
}
