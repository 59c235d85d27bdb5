#include "script/actioneers/controller/boot_volumes.h"

#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "script/language/keyword_table.h"
#include "script/language/statement.h"
#include "script/support/drive_references.h"
#include "script/support/steps/step.h"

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

} // namespace

bool setControllerBootVolume(const Core::DevicePtr& controller, const CommandType& statement, std::string& detail,
                             const Core::FilterReturn* judged,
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
            mayNameLogicalDrive(statement.m_text, *logicalDrives))
            return true;
        detail = ", Unable to set the " + roleName(primary) + ", Invalid target " + quoted;
        return false;
    }
    const std::string target = statement.m_text == OptionWord::kNone
                                   ? std::string(kNoBootVolume)
                                   : resolveLogicalDriveUniqueId(controller, statement.m_text);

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
