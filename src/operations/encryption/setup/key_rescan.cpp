#include "operations/encryption/setup/key_rescan.h"

#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/registry/filters/encryption_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn WriteSetEncryptionRescanKeys::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(FilterEncryptionStatus(), controller)
        .require(FilterEncryptionCheckControllerOneButtonMode(), controller)
        .require(controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE)
        .require(controller.IsAttributeFalse(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED),
                 ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE);
}

Core::OperationReturn WriteSetEncryptionRescanKeys::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    Encryption(controller).rescanKeys(result);
    return result;
}

std::optional<Core::OperationReturn> WriteSetEncryptionRescanKeys::rehearse(Schema::ArrayController&) const
{
    // The keys come again from the key manager that the controller already uses: its mode, its master key, its key
    // cache and any login stay as they were. Which of its logical drives that wait for a key get one only the key
    // manager can tell, so they are left as read.
    return Core::success();
}

} // namespace Operations
