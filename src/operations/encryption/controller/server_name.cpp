#include "operations/encryption/controller/server_name.h"

#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/registry/filters/encryption_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn WriteSetEncryptionSetServerName::availability(Schema::ArrayController& controller) const
{
    return FilterEncryptionStatus().Apply(controller);
}

void WriteSetEncryptionSetServerName::describeArguments(Schema::ArrayController&, Core::Capability& root)
{
    constexpr std::size_t kLongest = 64;
    addFreeText(root, ATTR_NAME_ENCRYPTION_SERVER_NAME, std::nullopt, kLongest);
}

Core::OperationReturn WriteSetEncryptionSetServerName::visit(Schema::ArrayController& controller)
{
    if (!hasArgument(ATTR_NAME_ENCRYPTION_SERVER_NAME))
        return Core::missingArgument(ATTR_NAME_ENCRYPTION_SERVER_NAME);

    Core::OperationReturn result;
    Encryption(controller).setServerName(getArgumentValue(ATTR_NAME_ENCRYPTION_SERVER_NAME), result);
    return result;
}

} // namespace Operations
