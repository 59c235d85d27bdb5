#include "script/actioneers/reconfigure/array_section.h"

#include "core/device.h"
#include "interface/vocabulary.h"
#include "operations/config/spares/spare_assignments.h"
#include "schema/array/array.h"
#include "script/actioneers/controller/boot_volumes.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/reconfigure/data_drives.h"
#include "script/actioneers/reconfigure/spares_kept.h"
#include "script/actioneers/rediscovery.h"
#include "script/actioneers/steps/spare_steps.h"
#include "script/language/keyword_table.h"
#include "script/model/drive_listings.h"
#include "script/support/numbers.h"
#include "script/support/steps/encryption_steps.h"
#include "script/support/steps/mirror_steps.h"

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

/// Each text is empty when the section does not ask for it.
struct DriveRequest {
    std::string drives;
    std::string spares;
    std::string spareMode;

    explicit DriveRequest(const Section& section)
        : drives(section.lastValue(DRIVE)), spares(section.lastValue(ONLINE_SPARE)),
          spareMode(section.lastValue(ONLINE_SPARE_MODE))
    {}

    bool concernsSpares() const { return !spares.empty() || !spareMode.empty(); }
};

using ArrayAction = bool (*)(const Core::DevicePtr& array, const std::string& value, CError& errors);

bool rekeyArray(const Core::DevicePtr& array, const std::string&, CError& errors)
{
    return rekey(array, errors);
}

/// True without the statement.
bool carryOut(const Section& section, CommandType::eCommand kind, ArrayAction action, CError& errors)
{
    if (!section.has(kind))
        return true;
    const Core::DevicePtr array = findArrayOf(section, errors);
    return array && action(array, section.firstValue(kind), errors) && rediscover(section.device(), errors);
}

bool join(const Core::DevicePtr& array, const std::string& label, CError& errors)
{
    const Core::DevicePtr other = findArrayByLabel(array->GetParent(), label);
    if (!other)
        errors.addErrorQuoting(CError::InvalidJoinTarget, " :", label);
    return other && joinArray(array, other, errors);
}

bool splitOrJoin(const Section& section, CError& errors)
{
    if (!section.has(ARRAY)) {
        errors.addError(CError::InvalidReconfigureArray);
        return false;
    }
    // A join or a rollback absorbs a logical drive, as a deletion takes it away; those that stay are still found.
    noteLogicalDrivesTakenAway(section.device());
    if (section.has(SPLIT) || section.has(SPLITMIRROR))
        return carryOut(section, SPLIT, splitArray, errors) && carryOut(section, SPLITMIRROR, splitMirror, errors);
    return carryOut(section, JOIN, join, errors);
}

bool changeEncryption(const Section& section, CError& errors)
{
    return !section.has(ARRAY) || (carryOut(section, ENCRYPTION_ENCODE_ARRAY, encodeVolumes, errors) &&
                                   carryOut(section, ENCRYPTION_REKEY_ARRAY, rekeyArray, errors));
}

/// By how many drives the spare list lets the array's spares grow, which may be none or fewer than none. Nothing when
/// the array has the spares that the list asks for: where a change of its spares stopped between its logical drives,
/// they have different ones, and the spares of the array, which are those of all of them, meet no list.
std::optional<long long> spareGrowth(const Core::DevicePtr& array, const std::string& spareList)
{
    const TextList present = getAssociatedDriveIds(array, ASSOCIATION_SPARE_DRIVE);
    const auto described = std::dynamic_pointer_cast<Schema::Array>(array);
    const Core::DevicePtr controller = array->GetParent();
    const bool isWhole = !described || !controller || Operations::haveTheSameSpares(*described, *controller);
    const auto unless = [isWhole](bool isMet, long long growth) {
        return isMet && isWhole ? std::nullopt : std::optional(growth);
    };

    if (spareList == kAllDrives) {
        const long long unassigned = std::ssize(getUnassignedDriveIds(array->GetParent()));
        return unless(unassigned == 0, unassigned);
    }
    if (isNumber(spareList))
        return unless(parseInteger(spareList) == std::ssize(present), parseInteger(spareList) - std::ssize(present));
    if (spareList == OptionWord::kNo)
        return unless(present.empty(), 0);

    const TextList requested = splitString(spareList, ",");
    return unless(hasSameElements(present, requested), std::ssize(requested) - std::ssize(present));
}

bool checkEnoughSpares(const Core::DevicePtr& array, const std::string& spareList, CError& errors)
{
    const Core::DevicePtr controller = array->GetParent();
    const long long obtainable = std::ssize(getUnassignedDriveIds(controller)) +
                                 std::ssize(getArraySpareIds(controller, array->GetValueFor(ATTR_NAME_ARRAY_LABEL)));
    if (spareGrowth(array, spareList).value_or(0) <= obtainable)
        return true;
    errors.addError(CError::NoSuitableSpares);
    return false;
}

/// Reports all that a reconfigure script cannot ask of an array.
bool checkRequest(const Section& section, const Core::DevicePtr& array, CError& errors)
{
    if (section.has(DRIVETYPE)) {
        errors.addError(CError::InvalidDriveType, ", DRIVETYPE is not valid in Reconfig mode");
        return false;
    }

    const DriveRequest request(section);
    const std::size_t earlierErrors = errors.errorCount();
    if (section.has(CACHING_ARRAY) && (!request.drives.empty() || request.concernsSpares())) {
        errors.addError(CError::CannotModifyCachingArray,
                        ". The configuration of the Caching Array cannot be changed.");
        if (!isSameDriveSet(array, request.drives))
            errors.addError(CError::ParameterNotModifiable,
                            ". The physical drive assignments in a Caching Array cannot be changed.");
    }
    if (isNumber(request.spares))
        errors.addError(CError::SpareCountInReconfigure);
    if (isNumber(request.drives) || request.drives == kAllDrives)
        errors.addError(CError::DriveCountInReconfigure);

    const bool isSound = errors.errorCount() == earlierErrors;
    if (!isSound && !request.spareMode.empty())
        checkEnoughSpares(array, request.spares, errors);
    return isSound;
}

bool reconfigureSpares(const Core::DevicePtr& array, const DriveRequest& request, CError& errors)
{
    const bool changesMode =
        !request.spareMode.empty() && !array->HasAttributeValue(ATTR_NAME_SPARE_REBUILD_MODE, request.spareMode);
    // A section without a spare list keeps the spares that the array has, and so it asks for nothing where the mode is
    // the array's too: not even of an array that transforms, or of a controller without a free drive.
    const bool changesSpares = !request.spares.empty() && spareGrowth(array, request.spares);
    if (!request.concernsSpares() || (!changesSpares && !changesMode))
        return true;
    // The spare check would take an array that could not be read for one that transforms, and say so.
    return checkTransformingStateSeen(array, errors) && checkEnoughSpares(array, request.spares, errors) &&
           changeSpares(array, request.spares, request.spareMode, errors);
}

/// The spares come first, so that one that is given up can become a data drive.
bool changeArrayDrivesAndSpares(const Section& section, KeptSpares& kept, CError& errors)
{
    const DriveRequest request(section);
    Core::DevicePtr array = findArrayOf(section, errors);
    if (!array || !reconfigureSpares(array, request, errors) || !(array = findArrayOf(section, errors)))
        return false;
    if (request.concernsSpares())
        kept.keepPresent(array);
    return request.drives.empty() ||
           (checkTransformingStateSeen(array, errors) && changeDataDrives(array, request.drives, errors) &&
            rediscover(section.device(), errors));
}

} // namespace

std::string getArrayLabel(const Section& section)
{
    return section.firstValue(section.has(CommandType::ARRAY) ? CommandType::ARRAY : CommandType::CACHING_ARRAY);
}

Core::DevicePtr findArrayOf(const Section& section, CError& errors)
{
    Core::DevicePtr array = findArrayByLabel(section.device(), getArrayLabel(section));
    if (!array)
        reportArrayMissing(section, errors);
    return array;
}

void reportArrayMissing(const Section& section, CError& errors)
{
    errors.addErrorQuoting(CError::InvalidReconfigureArray, ": ", getArrayLabel(section));
}

bool reconfigureArray(const Section& section, KeptSpares& kept, CError& errors)
{
    const Core::DevicePtr array = findArrayOf(section, errors);
    if (!array)
        return false;
    if (section.has(SPLIT) || section.has(SPLITMIRROR) || section.has(JOIN))
        return splitOrJoin(section, errors) && changeEncryption(section, errors);

    // Encoding can destroy the data, so it waits until the rest of the section is known to make sense.
    return checkRequest(section, array, errors) && checkNamedSparesKept(section, array, errors) &&
           changeEncryption(section, errors) && changeArrayDrivesAndSpares(section, kept, errors);
}
