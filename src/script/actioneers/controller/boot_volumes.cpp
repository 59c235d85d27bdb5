#include "script/actioneers/controller/boot_volumes.h"

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/errors/error_collector.h"
#include "script/language/keyword_table.h"
#include "script/language/statement.h"
#include "script/support/drive_references.h"
#include "script/support/numbers.h"
#include "script/support/steps/step.h"

#include <map>
#include <utility>

using namespace Interface::Vocabulary;

namespace {

constexpr const char* kOperation = OPERATION_WRITE_SET_BOOT_VOLUME;

std::string roleName(bool primary)
{
    return primary ? "Primary Boot Volume" : "Secondary Boot Volume";
}

/// `unknown` stands for the reason of an operation that the controller does not know at all, and must outlive it.
Wording refusalWording(const std::string& unknown)
{
    return {", Unable to Set the Boot Volume: ", "", unknown};
}

/// `target` is for the text about an operation that the controller does not know at all.
std::string unknownOperation(const std::string& target = {})
{
    return ", Unable to set the Boot Volume" + target + ", Operation Unavailable";
}

std::string refusalText(const Core::DevicePtr& controller, const std::string& target = {})
{
    const std::string unknown = unknownOperation(target);
    return getUnavailableReasonText(refusalWording(unknown), controller, kOperation);
}

bool setBootVolume(Core::Device& controller, const std::string& uniqueId, bool primary)
{
    const Step::Arguments arguments = {
        {ATTR_NAME_UNIQUE_ID, uniqueId},
        {ATTR_NAME_BOOT_VOLUME_PRECEDENCE,
         primary ? ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY : ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY},
    };
    return Core::performByName(controller, kOperation, arguments).IsSuccess();
}

/// The logical drives that this run took away, by their identifiers: their controller's and their own number.
std::map<std::string, std::pair<std::string, std::string>>& takenAway()
{
    static std::map<std::string, std::pair<std::string, std::string>> drives;
    return drives;
}

/// Whether `reference` is the identifier of a logical drive that the clearing takes away, where the script builds none
/// of its number in its place (`numbers`, counted from 0): after the clearing, inPlaceOfTakenAway finds none for it.
bool namesOneLeftWithoutSuccessor(const Core::DevicePtr& controller, const std::string& reference,
                                  const std::set<std::uint16_t>& numbers)
{
    if (reference.size() != kNoBootVolume.size())
        return false;
    const Core::DevicePtr drive = Core::findDescendant(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                                       {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, reference}});
    return drive &&
           !numbers.contains(static_cast<std::uint16_t>(parseInteger(drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER))));
}

} // namespace

void noteLogicalDrivesTakenAway(const Core::DevicePtr& device)
{
    const Core::DevicePtr controller = findController(device);
    if (!controller)
        return;
    Core::DeviceList drives = Core::findDescendants(device, ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    if (device->IsType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        drives.push_back(device);
    for (const Core::DevicePtr& drive : drives) {
        const std::string uniqueId = drive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
        if (!uniqueId.empty())
            takenAway()[uniqueId] = {controller->GetValueFor(ATTR_NAME_UNIQUE_ID),
                                     drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER)};
    }
}

std::string inPlaceOfTakenAway(const Core::DevicePtr& controller, const std::string& uniqueId, bool primary,
                               CError& errors)
{
    const auto gone = takenAway().find(uniqueId);
    if (gone == takenAway().end() || gone->second.first != controller->GetValueFor(ATTR_NAME_UNIQUE_ID) ||
        isVolumeIdentifierOf(controller, uniqueId))
        return uniqueId;
    const std::string& number = gone->second.second;
    const Core::DevicePtr successor =
        Core::findDescendant(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE, {{ATTR_NAME_DRIVE_NUMBER, number}});
    std::string successorId = successor ? successor->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER) : "";
    if (!successorId.empty())
        errors.addWarning(CError::InvalidLogicalDrive, ", Logical Drive = " + toOneBasedText(number) +
                                                           ": this run took it away, and the " +
                                                           (primary ? "primary" : "secondary") + " boot volume " +
                                                           uniqueId + " that named it is now the new logical drive " +
                                                           toOneBasedText(number) + ", which took its place.");
    return successorId;
}

bool setControllerBootVolume(const Core::DevicePtr& controller, const CommandType& statement, std::string& detail,
                             CError& errors, const Core::FilterReturn* judged,
                             const std::optional<std::set<std::uint16_t>>& logicalDrives)
{
    const bool primary = statement.m_type == CommandType::BOOT_VOLUME_PRIMARY;
    const std::string quoted = "\"" + statement.m_text + "\"";
    if (judged) {
        const std::string reason = judged->GetUnavailableReason();
        const std::string unknown = unknownOperation(" to " + quoted);
        if (!*judged) {
            detail = wordReason(refusalWording(unknown), reasonOrNone(reason));
            return false;
        }
        if (statement.m_text == OptionWord::kNone || !logicalDrives ||
            (mayNameLogicalDrive(statement.m_text, *logicalDrives) &&
             !namesOneLeftWithoutSuccessor(controller, statement.m_text, *logicalDrives)))
            return true;
        detail = ", Unable to set the " + roleName(primary) + ", Invalid target " + quoted;
        return false;
    }
    const std::string target =
        statement.m_text == OptionWord::kNone
            ? std::string(kNoBootVolume)
            : inPlaceOfTakenAway(controller, resolveLogicalDriveUniqueId(controller, statement.m_text), primary,
                                 errors);

    if (!controller->HasOperation(kOperation))
        detail = refusalText(controller, " to " + quoted);
    else if (target.empty())
        detail = ", Unable to set the " + roleName(primary) + ", Invalid target " + quoted;
    else if (!setBootVolume(*controller, target, primary))
        detail = ", Unable to set the " + roleName(primary) + " to " + quoted;
    else
        return true;
    return false;
}

bool setLogicalDriveBootVolume(const Core::DevicePtr& logicalDrive, bool primary, CError& errors)
{
    const Core::DevicePtr controller = findController(logicalDrive);
    const std::string target = logicalDrive->GetValueFor(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);

    if (!controller || !controller->HasOperation(kOperation))
        errors.addError(CError::CommandFailed, refusalText(controller));
    else if (target.empty())
        errors.addError(CError::CommandFailed, ", Unable to set as " + roleName(primary) + ", Invalid target");
    else if (!setBootVolume(*controller, target, primary))
        errors.addError(CError::CommandFailed, ", Unable to set as " + roleName(primary) + ".");
    else
        return true;
    return false;
}
