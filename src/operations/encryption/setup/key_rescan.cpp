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

} // namespace Operations
