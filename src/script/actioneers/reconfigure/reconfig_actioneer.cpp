#include "script/actioneers/reconfigure/reconfig_actioneer.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"
#include "script/actioneers/configure/cleared_controller.h"
#include "script/actioneers/controller/preparation.h"
#include "script/actioneers/controller/settings.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/reconfigure/array_section.h"
#include "script/actioneers/reconfigure/logical_drive_section.h"
#include "script/actioneers/reconfigure/spares_kept.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/model/controller.h"
#include "script/support/numbers.h"
#include "script/support/steps/setting_steps.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Interface::Vocabulary;

namespace {

template <typename Procedure>
bool fromLastToFirst(const Sections& sections, Procedure procedure)
{
    return std::all_of(sections.rbegin(), sections.rend(), procedure);
}

/// Whether a data logical drive's section asks for the cache; of repeated statements the last one counts.
bool asksForCache(const Section& section)
{
    if (section.has(CommandType::CACHING_LOGICAL_DRIVE))
        return false;
    const auto last = std::find_if(section.statements.rbegin(), section.statements.rend(), [](const CommandType* each) {
        return each->m_type == CommandType::CACHING || each->m_type == CommandType::ARRAY_ACCELERATOR;
    });
    return last != section.statements.rend() && (*last)->m_text == ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED;
}

/// Of the volumes that `identifiers` names, those of the array that have the cache. One that its own section's step
/// could not give the cache was named there already.
std::vector<std::string> withTheCache(const Core::DevicePtr& array, const std::vector<std::string>& identifiers)
{
    std::vector<std::string> cached;
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*array)) {
        const std::string identifier = drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
        if (std::ranges::find(identifiers, identifier) != identifiers.end() &&
            drive->HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED))
            cached.push_back(identifier);
    }
    return cached;
}

/// The acceleration of an array sets the cache of all its logical drives at once, after their sections: one whose
/// section gave it the cache and that is left without it is named, so that the run does not end as if it had it.
void warnOfCachesTakenAway(const Core::DevicePtr& array, const std::vector<std::string>& identifiers, CError& errors)
{
    for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*array)) {
        const bool wasAsked =
            std::ranges::find(identifiers, drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) != identifiers.end();
        if (wasAsked && drive->HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED))
            errors.addWarning(CError::CannotSetCacheModule,
                              ", Logical Drive = " + toOneBasedText(drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER)));
    }
}

} // namespace

void CReconfigActioneer::run()
{
    // A block's own clearing cannot be taken back: it is judged before anything is sent where nothing comes before it
    // on its controller, and else once the blocks before it have run (judgeClearingNow).
    if (const JudgedFrom judged = clearingsJudgedFirst();
        !judged.empty() && !judgeBeforeClearing([&] { return checkTakesWhenCleared(judged); }))
        return;
    // As before that of -reset, a password that a login after the clearing gives is tried before it.
    if (!m_reset && !verifyLaterLogins())
        return;
    forEachController(Context::Controller, [this](const workPair& block) { return reconfigureController(block); });
}

/// A controller that the clearing leaves blank has no array to change, and the reconfigure creates none: the first
/// array section that the run comes to, the block's last, is refused as one that names a missing array. The rest is
/// judged as the configure's trial judges it. The trial reports what the run would report up to its first error, and
/// is taken back where there is none.
bool CReconfigActioneer::checkTakesWhenCleared(const JudgedFrom& from)
{
    CError::Trial trial(m_error);
    const std::size_t earlierErrors = m_error.errorCount();
    std::map<const Controller*, PreparationSoFar> prepared;
    const bool allBlocks = std::ranges::all_of(m_workPairs, [&](const workPair& block) {
        if (!isJudgedFrom(&from, block))
            return true;
        m_error.setControllerContext(block.controller->m_locationText, block.controller->m_name);
        PreparationSoFar& soFar = prepared[block.controller];
        soFar.isClearedByReset = false;
        // The tree shows the spare activation mode as the clearing leaves it while this lives.
        const ClearedController cleared(block.device());
        HbaModeOutcome hbaMode;
        if (!judgePreparationWhenCleared(block, *m_command, soFar, hbaMode, m_error) ||
            !judgeModesWhenCleared(block, m_error))
            return false;
        const std::optional<Sections> arrays = getArraySections(block, m_error);
        if (!arrays)
            return false;
        if (!arrays->empty()) {
            reportArrayMissing(arrays->back(), m_error);
            return false;
        }
        return judgeControllerSettings(block, cleared.rebuilt(), m_error);
    });
    // An error that the run goes on after fails it all the same.
    const bool takes = allBlocks && m_error.errorCount() == earlierErrors;
    m_error.setControllerContext("", "");
    if (!takes)
        trial.keep();
    return takes;
}

bool CReconfigActioneer::reconfigureController(const workPair& block)
{
    const auto trial = [this](const JudgedFrom& from) { return checkTakesWhenCleared(from); };
    if (!judgeClearingNow(block, trial) || !checkNamedSparesKeptWithoutPrediction(block, m_error) ||
        !configureEncryption(block, *m_command, m_error))
        return false;

    const std::optional<Sections> arrays = getArraySections(block, m_error);
    return arrays && fromLastToFirst(*arrays, [this](const Section& array) { return applyArraySection(array); }) &&
           applyControllerSettings(block, m_error);
}

bool CReconfigActioneer::applyArraySection(const Section& section)
{
    // What the section changes may take spares that it does not give up; they are named once it is done.
    KeptSpares kept(section, findArrayByLabel(section.device(), getArrayLabel(section)), m_error);
    const bool isApplied = applyArrayChanges(section, kept);
    kept.warnOfTaken(section.device(), m_error);
    return isApplied;
}

bool CReconfigActioneer::applyArrayChanges(const Section& section, KeptSpares& kept)
{
    if (!reconfigureArray(section, kept, m_error))
        return false;

    // A step may have replaced the array's device, or removed it; it is missed only if something is left to do.
    std::vector<std::string> askedForCache; // By the identifiers of the volumes, which a new number does not change.
    const auto applyToArray = [&](const Section& drive) {
        const Core::DevicePtr array = findArrayOf(section, m_error);
        return array && applyLogicalDriveSection(drive, array, askedForCache);
    };
    const std::optional<Sections> drives = getLogicalDriveSections(section, m_error);
    if (!drives || !fromLastToFirst(*drives, applyToArray))
        return false;

    const CommandType* acceleration = section.findStatement(CommandType::SSDFENDREL);
    if (!acceleration)
        return true;
    Core::DevicePtr array = findArrayOf(section, m_error);
    if (!array)
        return false;
    const std::vector<std::string> cached = withTheCache(array, askedForCache);
    applyLogicalDriveAcceleration(array, *acceleration, m_error);
    if (!rediscover(section.device(), m_error))
        return false;
    if (!cached.empty() && (array = findArrayOf(section, m_error)))
        warnOfCachesTakenAway(array, cached, m_error);
    return true;
}

bool CReconfigActioneer::applyLogicalDriveSection(const Section& section, const Core::DevicePtr& array,
                                                  std::vector<std::string>& askedForCache)
{
    const std::string id = getLogicalDriveId(section);
    if (id == OptionWord::kNext) {
        m_error.addError(CError::InvalidLogicalDrive, ", \"NEXT\" is not valid when Action= Reconfig.");
        return false;
    }

    const Core::DevicePtr drive = findLogicalDriveOf(array, id, m_error);
    if (drive && asksForCache(section))
        askedForCache.push_back(drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
    return drive && reconfigureLogicalDrive(section, drive, array, m_error) && rediscover(section.device(), m_error);
}

std::string CReconfigActioneer::getLogicalDriveId(const Section& section)
{
    const std::string& number = section.statements.front()->m_text;
    return number == OptionWord::kNext ? number : toZeroBasedText(number);
}
