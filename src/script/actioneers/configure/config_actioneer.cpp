#include "script/actioneers/configure/config_actioneer.h"

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/actioneers/configure/logical_drive_section.h"
#include "script/actioneers/controller/clearing.h"
#include "script/actioneers/controller/preparation.h"
#include "script/actioneers/controller/settings.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/rediscovery.h"
#include "script/actioneers/steps/array_steps.h"
#include "script/actioneers/steps/spare_selection.h"
#include "script/actioneers/steps/spare_steps.h"
#include "script/language/keyword_table.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/steps/setting_steps.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

std::string requestedArray(const std::string& id)
{
    return ", requested Array ID: " + id;
}

ArrayRequest arrayRequestOf(const Section& section)
{
    return {.isCaching = section.has(CACHING_ARRAY),
            .driveList = section.lastValue(DRIVE),
            .driveType = section.lastValue(DRIVETYPE),
            .spareList = section.lastValue(ONLINE_SPARE),
            .spareMode = section.lastValue(ONLINE_SPARE_MODE)};
}

/// An ARRAYR0 section makes many arrays, so it cannot hold a statement that needs the one array of its section.
bool checkRaid0Sections(const Sections& sections, CError& errors)
{
    bool isSound = true;
    for (const Section& section : sections) {
        if (!section.has(ARRAYR0))
            continue;
        for (const CommandType* statement : section.statements) {
            if (statement->m_type == SSDFENDREL || statement->m_section == CommandType::LOGICAL_DRIVE_TYPE) {
                reportMisplaced(*statement, errors);
                isSound = false;
            }
        }
    }
    return isSound;
}

/// Only with predictive activation can a RAID 0 array have spares, so it must be in force before any is built.
void requestPredictiveActivation(const Section& block)
{
    const CommandType* statement = block.findStatement(PREDICTIVE_SPARE_ACTIVATION);
    if (!statement || statement->m_text != ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD)
        return;

    // The mode is set again after each array, and a refusal or a failure is reported there.
    const Core::DevicePtr& controller = block.device();
    if (controller->HasOperation(OPERATION_WRITE_SET_SPARE_MODE))
        (void)Core::performByName(*controller, OPERATION_WRITE_SET_SPARE_MODE,
                                  {{ATTR_NAME_SPARE_MODE, statement->m_text}});
}

} // namespace

void CConfigActioneer::run()
{
    forEachController(Context::Controller, [this](const workPair& block) { return configureController(block); });
}

bool CConfigActioneer::configureController(const workPair& block)
{
    if (!resetOnce(block) || !configureEncryption(block, *m_command, m_error))
        return false;

    requestPredictiveActivation(block);
    const bool wasBlank = showsNoLogicalDrives(block.device());
    if (!configureArrays(block))
        return false;
    return (!wasBlank || restoreRightPhys(block, m_error)) && applyControllerSettings(block, m_error);
}

/// A later block for the same controller builds on what the first one has made.
bool CConfigActioneer::resetOnce(const workPair& block)
{
    const workPair& first = *std::ranges::find(m_workPairs, block.controller, &workPair::controller);
    return !m_reset || &block != &first || resetConfiguration(block.device(), m_error);
}

bool CConfigActioneer::configureArrays(const workPair& block)
{
    const std::optional<Sections> sections = getArraySections(block, m_error);
    if (!sections || !checkRaid0Sections(*sections, m_error))
        return false;

    return std::ranges::all_of(*sections, [&](const Section& section) {
        return section.has(ARRAYR0) ? configureRaid0Arrays(block, section) : configureArray(block, section);
    });
}

bool CConfigActioneer::configureRaid0Arrays(const workPair& block, const Section& section)
{
    const std::string driveType = section.has(DRIVETYPE) ? section.firstValue(DRIVETYPE) : kAnyDriveType;
    return createArrayR0(section.device(), section.firstValue(ARRAYR0), driveType, m_error) &&
           restoreSpareActivation(block);
}

bool CConfigActioneer::configureArray(const workPair& block, const Section& section)
{
    const Core::DevicePtr array = findOrCreateArray(section);
    if (!array)
        return false;

    const bool isFilled = fillArray(section, array);
    if (!restoreSpareActivation(block) || !isFilled)
        return false;

    // The array is usable without its spares, so their failure is reported but ends nothing.
    (void)createSpares(section, array, m_error);
    return !asksForSpares(section.lastValue(ONLINE_SPARE)) || rediscover(section.device(), m_error);
}

Core::DevicePtr CConfigActioneer::findOrCreateArray(const Section& section)
{
    const std::string& id = section.statements.front()->m_text;
    if (id.empty()) {
        m_error.addError(CError::ArrayNotSpecified);
        return nullptr;
    }

    const ArrayRequest request = arrayRequestOf(section);
    Core::DevicePtr existing = findArrayByLabel(section.device(), id);
    if (!existing)
        return checkIsNextArray(section.device(), id) ? createArray(section.device(), request, m_error) : nullptr;

    if (request.driveList.empty() && request.spareList.empty())
        return existing;
    m_error.addError(CError::ArrayIdExists, requestedArray(id));
    return nullptr;
}

bool CConfigActioneer::checkIsNextArray(const Core::DevicePtr& controller, const std::string& id)
{
    const int index = arrayIdToIndex(id);
    if (id == OptionWord::kNext || index == getNextArrayNumber(controller))
        return true;

    if (index < 0)
        m_error.addError(CError::InvalidArray, requestedArray("\"" + id + "\" is invalid."));
    else
        m_error.addError(CError::ArrayIdNotNext, requestedArray(id));
    return false;
}

bool CConfigActioneer::fillArray(const Section& section, const Core::DevicePtr& array)
{
    const CommandType* acceleration = section.findStatement(SSDFENDREL);
    if (acceleration)
        applyLogicalDriveAcceleration(array, *acceleration, m_error);

    const std::optional<Sections> drives = getLogicalDriveSections(section, m_error);
    return drives && std::ranges::all_of(*drives, [&](const Section& drive) {
               return configureLogicalDrives(drive, array, section.firstValue(SSDFENDREL), m_error);
           });
}

/// A controller's first logical drive brings its default settings back.
bool CConfigActioneer::restoreSpareActivation(const workPair& block)
{
    const CommandType* statement = block.findStatement(PREDICTIVE_SPARE_ACTIVATION);
    return setSpareMode(block.device(), statement, m_error) && (!statement || rediscover(block.device(), m_error));
}
