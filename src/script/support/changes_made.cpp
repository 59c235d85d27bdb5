#include "script/support/changes_made.h"

#include "common/text.h"
#include "core/change_record.h"
#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "script/errors/error_collector.h"
#include "script/model/controller.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <utility>

using namespace Interface::Vocabulary;

namespace {

constexpr char kDevice[] = "{device}";
/// The logical drives that a creation made: those that its result names.
constexpr char kCreated[] = "{created}";

/// How a change is told in the past tense. Every verb is one that a reader looks for: made, done, deleted, erased,
/// created, cleared, split, joined, moved, expanded, migrated, extended, changed, set or encoded.
struct ChangeWording {
    const char* operation;
    const char* subject; ///< `kDevice` stands for the device that the operation acted on.
    const char* verb;
    bool isPlural = false;
    /// What an operation on the logical drives of an array did to each, where it failed part of the way.
    const char* eachDrive = nullptr;
    /// Follows the words of a change that was made before a step after it failed.
    const char* followedBy = ", and a step that followed failed";
    /// Stands for the words of a change that failed part of the way, where "in part" would say too much.
    const char* cutShort = nullptr;
    /// Names `eachDrive` also where the change was made whole: its subject does not say which logical drives it took.
    bool namesEachDriveDone = false;
};

constexpr ChangeWording kChangedDevice = {nullptr, kDevice, "changed"};

constexpr ChangeWording kWordings[] = {
    // The configuration
    {OPERATION_WRITE_CLEAR_CONFIGURATION, "the configuration of {device}", "cleared"},
    {OPERATION_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC, "the configuration of {device}", "cleared"},
    {OPERATION_WRITE_AUTO_CONFIGURE_STORAGE, "the free drives and space of {device}", "made into logical drives", true},
    {OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE, "the unassigned drives of {device}",
     "made into logical drives", true},
    {OPERATION_WRITE_CONFIGURE_UNUSED_SPACE, "the free space of {device}", "made into logical drives"},
    {OPERATION_WRITE_CREATE_ARRAY_AND_RAID0, "arrays of one RAID 0 logical drive each", "created", true},
    {OPERATION_WRITE_CREATE_CACHING_ARRAY, "a caching array", "created"},
    // Arrays
    {OPERATION_WRITE_DELETE_ARRAY, kDevice, "deleted"},
    {OPERATION_WRITE_EXPAND_ARRAY, kDevice, "expanded", false, "moved"},
    {OPERATION_WRITE_SHRINK_ARRAY, kDevice, "made smaller", false, "moved"},
    {OPERATION_WRITE_MOVE_ARRAY, kDevice, "moved to other drives", false, "moved"},
    {OPERATION_WRITE_HEAL_ARRAY, "the drives of {device}", "changed", true, "moved"},
    {OPERATION_WRITE_REPLACE_ARRAY, "the drives of {device}", "changed", true, "moved"},
    {OPERATION_WRITE_MANAGE_DATA_DRIVES, "the drives of {device}", "changed", true, "moved"},
    {OPERATION_WRITE_REMOVE_ARRAY_GAPS, "the layout of {device}", "changed", false, "moved"},
    {OPERATION_WRITE_ALIGN_LOGICAL_DRIVES, "the layout of {device}", "changed", false, "moved"},
    {OPERATION_WRITE_MIRROR_ARRAY, "a mirror of {device}", "made", false, "moved"},
    {OPERATION_WRITE_CLONE_ARRAY, "a copy of {device}", "made"},
    {OPERATION_WRITE_MANAGE_SPARE_DRIVE, "the spares of {device}", "changed", true, "changed"},
    {OPERATION_WRITE_SPLIT_ARRAY, kDevice, "split", false, "split", ", and a step after the split failed"},
    {OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP, kDevice, "split with a backup", false, "split",
     ", and a step after the split failed"},
    {OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP, "the split mirror backup of {device}", "changed", false, "joined"},
    {OPERATION_WRITE_JOIN_ARRAY, kDevice, "joined with its mirror", false, "joined",
     ", and a step after the join failed"},
    // Logical drives
    {OPERATION_WRITE_CREATE_LOGICAL_DRIVE, kCreated, "created"},
    {OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE, kCreated, "created"},
    {OPERATION_WRITE_DELETE_LOGICAL_DRIVE, kDevice, "deleted", false, "moved",
     ", and a step after the deletion failed"},
    {OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE, kDevice, "migrated", false, "moved"},
    {OPERATION_WRITE_EXTEND_LOGICAL_DRIVE, "the size of {device}", "changed", false, "moved"},
    {OPERATION_WRITE_MOVE_LOGICAL_DRIVE, kDevice, "moved to another array", false, "moved"},
    {OPERATION_WRITE_REORDER_LOGICAL_DRIVE, "the number of {device}", "changed"},
    {OPERATION_WRITE_REENABLE_LOGICAL_DRIVE, kDevice, "made usable again"},
    {OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME, "the name of {device}", "changed"},
    {OPERATION_WRITE_SET_VOLUME_VISIBILITY, "the visibility of {device} to the OS", "changed"},
    {OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION, "the caching of {device}", "changed"},
    {OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS, "the caching parameters of {device}", "changed", true},
    {OPERATION_WRITE_DELETE_SSD_CACHING, "the SSD caching of {device}", "deleted"},
    // Settings
    {OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS, "the settings of {device}", "changed", true},
    {OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS, "the settings of {device}", "changed", true},
    {OPERATION_WRITE_SET_SPARE_MODE, "the spare activation mode of {device}", "changed"},
    {OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, "the cache settings of {device}", "changed", true},
    {OPERATION_WRITE_CACHE_SETTINGS, "the cache settings of {device}", "changed", true},
    {OPERATION_WRITE_FLUSH_DISABLE_CACHE, "the cache settings of {device}", "changed", true},
    {OPERATION_WRITE_SET_SPLIT_READCACHE, "the cache settings of {device}", "changed", true},
    {OPERATION_WRITE_SET_HBA_MODE, "the HBA mode of {device}", "changed"},
    {OPERATION_WRITE_SET_PORT_MODE, "the mode of {device}", "changed"},
    {OPERATION_WRITE_SET_POWER_MODE, "the power mode of {device}", "changed"},
    {OPERATION_WRITE_SET_BOOT_VOLUME, "the boot volumes of {device}", "changed", true},
    {OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE, "the firmware of {device}", "changed"},
    // Encryption
    {OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP, "encryption on {device}", "set up", false, "encoded",
     ", and the encoding of its logical drives failed", nullptr, true},
    {OPERATION_WRITE_SET_ENCRYPTION_MODE, "the encryption mode of {device}", "changed", false, "encoded",
     ", and the encoding of its logical drives failed", nullptr, true},
    {OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS, "the encryption passwords of {device}", "changed", true},
    {OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS, "the password recovery question of {device}", "set"},
    {OPERATION_WRITE_SET_ENCRYPTION_KEK, "the master key of {device}", "changed"},
    {OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE, "the master key cache of {device}", "changed"},
    {OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT, "the foreign master key of {device}", "set"},
    {OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK, "the firmware lock of {device}", "changed"},
    {OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD, "the boot password of {device}", "set"},
    {OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE, "the boot password of {device}", "cleared"},
    {OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE, "the boot password state of {device}", "changed"},
    {OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP, "the boot password state of {device}", "changed"},
    {OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS, "the encryption options of {device}", "changed", true, "changed"},
    {OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS, "a rescan of the keys of {device}", "done"},
    {OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE, "the encryption of {device}", "cleared"},
    {OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES, "an unlocking of the volumes of {device}", "done"},
    {OPERATION_WRITE_SET_ENCRYPTION_REKEY, "the keys of {device}", "changed", true, "rekeyed"},
    {OPERATION_WRITE_SET_ENCRYPTION_ENCODE, kDevice, "encoded", false, "encoded"},
    {OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION, "the volatile keys of {device}", "changed", true},
    {OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE, "the data of {device}", "erased", false, nullptr,
     ", and the volume is left hidden from the OS: showing it again failed",
     "the configuration of {device} was changed to hide it from the OS, and its data was not erased"},
};

/// The controller knows an array only through its logical drives, so what an operation that makes none changed on an
/// array that had none yet was its controller's: these rows word it. An operation that these rows and the table above
/// do not name, or a creation that failed before its first logical drive, is told as a change of the controller.
constexpr ChangeWording kBeforeTheirArray[] = {
    // The accelerator map, which the cache of the logical drives to come is to follow.
    {OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION, "the cache settings of {device}", "changed", true},
};

/// A first set-up by statements sets the officer password and the master key with the mode.
constexpr ChangeWording kFirstEncryptionSetUp = {OPERATION_WRITE_SET_ENCRYPTION_MODE, "encryption on {device}",
                                                 "set up"};

const ChangeWording& wordingOf(std::string_view operation, std::span<const ChangeWording> wordings = kWordings)
{
    const auto row =
        std::ranges::find_if(wordings, [&](const ChangeWording& wording) { return wording.operation == operation; });
    return row != wordings.end() ? *row : kChangedDevice;
}

const ChangeWording& wordingOf(const Core::MadeChange& change)
{
    if (change.operation == OPERATION_WRITE_SET_ENCRYPTION_MODE &&
        change.device->HasAttributeValue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                         ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE))
        return kFirstEncryptionSetUp;
    return wordingOf(change.operation);
}

/// A device as a script names it.
std::string nameOf(const Core::DevicePtr& copy)
{
    const Core::Device& device = *copy;
    if (device.IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        return "logical drive " + toOneBasedText(device.GetValueFor(ATTR_NAME_DRIVE_NUMBER));
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY))
        return "array " + device.GetValueFor(ATTR_NAME_ARRAY_LABEL);
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        return "the controller";
    if (device.IsType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
        return "physical drive " + getPhysicalDriveId(copy);
    if (device.IsType(ATTR_VALUE_TYPE_PORT))
        return "port " + device.GetValueFor(ATTR_NAME_PORT_NAME);
    return "a device";
}

struct Subject {
    std::string text;
    bool isPlural = false;

    std::string with(std::string_view verb) const { return text + (isPlural ? " were " : " was ") + std::string(verb); }
};

/// "logical drive 3", "logical drives 3 and 4": the numbers, as the controller counts them, separated by commas.
Subject logicalDrives(const std::string& numbers)
{
    std::vector<std::string> named;
    for (const std::string& number : Common::split(numbers, ","))
        named.push_back(toOneBasedText(number));
    if (named.size() == 1)
        return {"logical drive " + named.front()};
    const std::string last = named.back();
    named.pop_back();
    return {"logical drives " + Common::join(named, ", ") + " and " + last, true};
}

Subject subjectOf(const ChangeWording& wording, const Core::MadeChange& change)
{
    if (std::string_view(wording.subject) == kCreated)
        return logicalDrives(change.result.HasAttribute(ATTR_NAME_OPERATION_CHANGED_LOGICAL_DRIVES)
                                 ? change.result.GetValueFor(ATTR_NAME_OPERATION_CHANGED_LOGICAL_DRIVES)
                                 : change.result.GetValueFor(ATTR_NAME_DRIVE_NUMBER));
    return {Common::replaceAll(wording.subject, kDevice, nameOf(change.device)), wording.isPlural};
}

/// " (logical drive 2 was moved, logical drive 3 was not)", " (logical drive 2 was not moved)", where the result
/// names them.
std::string eachDriveOf(const ChangeWording& wording, const Core::OperationReturn& result)
{
    const std::string changed = result.GetValueFor(ATTR_NAME_OPERATION_CHANGED_LOGICAL_DRIVES);
    const std::string unchanged = result.GetValueFor(ATTR_NAME_OPERATION_UNCHANGED_LOGICAL_DRIVES);
    if (!wording.eachDrive || (changed.empty() && unchanged.empty()))
        return {};
    if (changed.empty())
        return " (" + logicalDrives(unchanged).with("not " + std::string(wording.eachDrive)) + ")";
    std::string text = " (" + logicalDrives(changed).with(wording.eachDrive);
    if (!unchanged.empty())
        text += ", " + logicalDrives(unchanged).with("not");
    return text + ")";
}

/// The array of a logical drive whose change failed before it came to that drive itself, having moved others of its
/// array: what the run changed is that array's layout, not the logical drive.
Core::DevicePtr arrayChangedInstead(const Core::MadeChange& change)
{
    if (!change.device->IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE) ||
        !change.result.HasAttribute(ATTR_NAME_OPERATION_CHANGED_LOGICAL_DRIVES))
        return nullptr;
    const auto unchanged = Common::split(change.result.GetValueFor(ATTR_NAME_OPERATION_UNCHANGED_LOGICAL_DRIVES), ",");
    if (std::ranges::find(unchanged, change.device->GetValueFor(ATTR_NAME_DRIVE_NUMBER)) == unchanged.end())
        return nullptr;
    const auto array = std::ranges::find_if(
        change.ancestors, [](const Core::DevicePtr& above) { return above->IsType(ATTR_VALUE_TYPE_ARRAY); });
    return array != change.ancestors.end() ? *array : nullptr;
}

/// An array that had no logical drive when the operation began, which only the tree held.
bool isBeforeItsLogicalDrives(const Core::Device& device)
{
    const auto* array = dynamic_cast<const Schema::Array*>(&device);
    return array && !array->GetLogicalDriveMap().any();
}

/// The change as one of the controller of the array that it names, where that array had no logical drive yet and the
/// operation made none.
std::optional<Core::MadeChange> onControllerInstead(const Core::MadeChange& change, const ChangeWording& wording)
{
    const bool makesNoLogicalDrive =
        &wording == &kChangedDevice || std::ranges::any_of(kBeforeTheirArray, [&](const ChangeWording& row) {
            return row.operation == change.operation;
        });
    if (!makesNoLogicalDrive || !isBeforeItsLogicalDrives(*change.device))
        return std::nullopt;
    const auto controller = std::ranges::find_if(
        change.ancestors, [](const Core::DevicePtr& above) { return above->IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER); });
    if (controller == change.ancestors.end())
        return std::nullopt;
    return Core::MadeChange{change.operation, *controller,
                            Core::DeviceList(std::next(controller), change.ancestors.end()), change.result};
}

std::string describeAs(const ChangeWording& wording, const Core::MadeChange& change)
{
    std::string made = subjectOf(wording, change).with(wording.verb);
    if (change.result.IsSuccess())
        return made + (wording.namesEachDriveDone ? eachDriveOf(wording, change.result) : "");
    if (change.result.IsChangeMade())
        return made + wording.followedBy + eachDriveOf(wording, change.result);
    if (wording.cutShort)
        return Common::replaceAll(wording.cutShort, kDevice, nameOf(change.device));
    if (const Core::DevicePtr array = arrayChangedInstead(change))
        return "the layout of " + nameOf(array) + " was changed in part" + eachDriveOf(wording, change.result);
    return made + " in part" + eachDriveOf(wording, change.result);
}

/// "logical drive 2 was deleted in part", "a logical drive on array A was created in part": what the operation under
/// way when the run was stopped had begun to change.
std::string describeCutShort(const Core::MadeChange& change)
{
    const ChangeWording& wording = wordingOf(change);
    if (const Core::DevicePtr array = arrayChangedInstead(change))
        return "the layout of " + nameOf(array) + " was changed in part" + eachDriveOf(wording, change.result);
    const Subject subject = std::string_view(wording.subject) == kCreated
                                ? Subject{"a logical drive on " + nameOf(change.device)}
                                : subjectOf(wording, change);
    return subject.with(wording.verb) + " in part" + eachDriveOf(wording, change.result);
}

std::string describe(const Core::MadeChange& change)
{
    if (change.isCutShort)
        return describeCutShort(change);
    const bool namesItsDrives = std::string_view(wordingOf(change).subject) != kCreated ||
                                change.result.HasAttribute(ATTR_NAME_OPERATION_CHANGED_LOGICAL_DRIVES) ||
                                change.result.HasAttribute(ATTR_NAME_DRIVE_NUMBER);
    // A creation that failed before its first logical drive changed its array all the same.
    const ChangeWording& wording = namesItsDrives ? wordingOf(change) : kChangedDevice;
    if (const std::optional<Core::MadeChange> instead = onControllerInstead(change, wording))
        return describeAs(wordingOf(change.operation, kBeforeTheirArray), *instead);
    return describeAs(wording, change);
}

/// Where the change was made, or empty for a device outside every controller.
std::string controllerOf(const Core::MadeChange& change)
{
    if (change.device->IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        return locationTextOf(*change.device);
    const auto controller = std::ranges::find_if(
        change.ancestors, [](const Core::DevicePtr& above) { return above->IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER); });
    return controller != change.ancestors.end() ? locationTextOf(**controller) : "";
}

} // namespace

std::string describeChangesOfThisRun()
{
    const std::vector<Core::MadeChange> changes = Core::changesOfThisRun().changes();
    if (changes.empty())
        return "";

    // On a server of several controllers, each change says on which it was made, where it is not the one before.
    const Core::DeviceList& ancestors = changes.front().ancestors;
    const bool namesControllers =
        !ancestors.empty() && Core::descendants<Schema::ArrayController>(*ancestors.back()).size() > 1;
    std::vector<std::string> described;
    // A change told once says all that the same words would say again, such as one setting after another.
    std::set<std::pair<std::string, std::string>> told;
    std::string lastController;
    for (const Core::MadeChange& change : changes) {
        const std::string controller = namesControllers ? controllerOf(change) : "";
        std::string words = describe(change);
        if (!told.emplace(controller, words).second)
            continue;
        const bool isAnother = !controller.empty() && controller != std::exchange(lastController, controller);
        described.push_back((isAnother ? controller + ": " : "") + std::move(words));
    }
    return "Changes made by this run: " + Common::join(described, "; ") + ".";
}

void reportChangesOfThisRun(CError& errors)
{
    if (errors.hasErrors())
        errors.closeLastError(describeChangesOfThisRun());
}
