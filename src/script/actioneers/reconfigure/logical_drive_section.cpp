#include "script/actioneers/reconfigure/logical_drive_section.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "script/actioneers/controller/boot_volumes.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/reconfigure/logical_drive_changes.h"
#include "script/actioneers/reconfigure/logical_drive_layout.h"
#include "script/actioneers/rediscovery.h"
#include "script/actioneers/steps/array_steps.h"
#include "script/actioneers/steps/logical_drive_steps.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/steps/encryption_steps.h"
#include "script/support/steps/setting_steps.h"
#include "script/support/steps/step.h"

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

constexpr Step kModifyCaching = {OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS,
                                 {CError::CannotModifyCachingVolume},
                                 {CError::CannotModifyCachingVolume}};

/// The device that stands for the same volume afterwards; null after an error. A device goes with its number, so the
/// old one may now be the volume that has taken that number in exchange.
Core::DevicePtr renumber(const Section& section, const Core::DevicePtr& drive, const Core::DevicePtr& array,
                         CError& errors)
{
    if (!section.has(RENUMBER))
        return drive;

    const std::string number = section.firstValue(RENUMBER);
    if (!reorderLogicalDrive(section.device(), drive, number, errors) || !rediscover(section.device(), errors))
        return nullptr;
    return findLogicalDriveOf(array, toZeroBasedText(number), errors);
}

bool changeEncryption(const Section& section, const Core::DevicePtr& drive, CError& errors)
{
    const auto carryOut = [&](CommandType::eCommand kind, auto step) {
        return !section.has(kind) || (step() && rediscover(section.device(), errors));
    };
    return carryOut(ENCRYPTION_REKEY_VOLUME, [&] { return rekey(drive, errors); }) &&
           setVolatileKeyOption(section, drive, errors) &&
           carryOut(ENCRYPTION_CRYPTO_ERASE, [&] { return cryptoErase(drive, errors); }) &&
           carryOut(ENCRYPTION_ENCODE,
                    [&] { return encodeVolumes(drive, section.firstValue(ENCRYPTION_ENCODE), errors); });
}

bool modifyCachingParameters(const Core::DevicePtr& drive, const std::string& writePolicy, CError& errors)
{
    return kModifyCaching.run(drive, {{ATTR_NAME_CACHE_WRITE_POLICY, writePolicy}}, errors);
}

bool deleteLogicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& array, CError& errors)
{
    const Core::DevicePtr controller = array->GetParent();
    const bool isLast = countLogicalDrives(array) == 1;
    const std::string volume = ", Volume = " + toOneBasedText(drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER));
    const Step deletion = {OPERATION_WRITE_DELETE_LOGICAL_DRIVE,
                           {CError::CannotDeleteLogicalDrive, {volume}},
                           {CError::CannotDeleteLogicalDrive}};
    noteLogicalDrivesTakenAway(drive);
    if (!deletion.run(drive, {}, errors) || (isLast && !rediscover(controller, errors)))
        return false;

    if (isLast)
        deleteArrayIfEmpty(array, errors);
    return true;
}

bool changeLayout(const LogicalDriveChanges& changes, const Core::DevicePtr& drive, const Core::DevicePtr& array,
                  CError& errors)
{
    if (changes.resizes() && !resizeLogicalDrive(drive, array, changes, errors))
        return false;
    if (changes.resizes() && changes.migrates() && !rediscover(array->GetParent(), errors))
        return false;
    return !changes.migrates() || migrateLogicalDrive(drive, array, changes, errors);
}

} // namespace

Core::DevicePtr findLogicalDriveOf(const Core::DevicePtr& array, const std::string& number, CError& errors)
{
    Core::DevicePtr drive = findLogicalDriveByNumber(array, number);
    if (!drive)
        errors.addError(CError::InvalidLogicalDrive, ", Drive = \"" + toOneBasedText(number) + "\".");
    return drive;
}

bool reconfigureLogicalDrive(const Section& section, const Core::DevicePtr& named, const Core::DevicePtr& array,
                             CError& errors)
{
    const std::optional<LogicalDriveChanges> changes = readLogicalDriveChanges(section, errors);
    const Core::DevicePtr drive = changes ? renumber(section, named, array, errors) : nullptr;
    if (!drive || !changeEncryption(section, drive, errors))
        return false;

    const bool changesCaching = !changes->cacheWritePolicy.empty();
    if (changes->deletes() && !changesCaching)
        return deleteLogicalDrive(drive, array, errors);

    const bool isChanged = changesCaching ? modifyCachingParameters(drive, changes->cacheWritePolicy, errors)
                                          : changeLayout(*changes, drive, array, errors);
    return isChanged && applyVolatileKeys(section, drive, errors) &&
           (changes->accelerator.empty() ||
            applyArrayAccelerator(section.device(), drive, changes->accelerator, errors));
}
