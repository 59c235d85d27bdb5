#include "script/actioneers/reconfigure/reconfig_actioneer.h"

#include "script/actioneers/controller/preparation.h"
#include "script/actioneers/controller/settings.h"
#include "script/actioneers/reconfigure/array_section.h"
#include "script/actioneers/reconfigure/logical_drive_section.h"
#include "script/actioneers/rediscovery.h"
#include "script/language/keyword_table.h"
#include "script/support/numbers.h"
#include "script/support/steps/setting_steps.h"

namespace {

template <typename Procedure>
bool fromLastToFirst(const Sections& sections, Procedure procedure)
{
    return std::all_of(sections.rbegin(), sections.rend(), procedure);
}

} // namespace

void CReconfigActioneer::run()
{
    forEachController(Context::Controller, [this](const workPair& block) { return reconfigureController(block); });
}

bool CReconfigActioneer::reconfigureController(const workPair& block)
{
    if (!configureEncryption(block, *m_command, m_error))
        return false;

    const std::optional<Sections> arrays = getArraySections(block, m_error);
    return arrays && fromLastToFirst(*arrays, [this](const Section& array) { return applyArraySection(array); }) &&
           applyControllerSettings(block, m_error);
}

bool CReconfigActioneer::applyArraySection(const Section& section)
{
    if (!reconfigureArray(section, m_error))
        return false;

    // A step may have replaced the array's device, or removed it; it is missed only if something is left to do.
    const auto applyToArray = [&](const Section& drive) {
        const Core::DevicePtr array = findArrayOf(section, m_error);
        return array && applyLogicalDriveSection(drive, array);
    };
    const std::optional<Sections> drives = getLogicalDriveSections(section, m_error);
    if (!drives || !fromLastToFirst(*drives, applyToArray))
        return false;

    const CommandType* acceleration = section.findStatement(CommandType::SSDFENDREL);
    if (!acceleration)
        return true;
    const Core::DevicePtr array = findArrayOf(section, m_error);
    if (!array)
        return false;
    applyLogicalDriveAcceleration(array, *acceleration, m_error);
    return rediscover(section.device(), m_error);
}

bool CReconfigActioneer::applyLogicalDriveSection(const Section& section, const Core::DevicePtr& array)
{
    const std::string id = getLogicalDriveId(section);
    if (id == OptionWord::kNext) {
        m_error.addError(CError::InvalidLogicalDrive, ", \"NEXT\" is not valid when Action= Reconfig.");
        return false;
    }

    const Core::DevicePtr drive = findLogicalDriveOf(array, id, m_error);
    return drive && reconfigureLogicalDrive(section, drive, array, m_error) && rediscover(section.device(), m_error);
}

std::string CReconfigActioneer::getLogicalDriveId(const Section& section)
{
    const std::string& number = section.statements.front()->m_text;
    return number == OptionWord::kNext ? number : toZeroBasedText(number);
}
