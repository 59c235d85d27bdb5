#include "operations/encryption/controller/clear_server.h"

#include "core/capability.h"
#include "core/device_queries.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/arguments.h"
#include "operations/encryption/shared/controller_checks.h"
#include "operations/encryption/shared/volume_checks.h"
#include "schema/controller/array_controller.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {

Core::FilterReturn WriteClearEncryptionModeServer::availability(Schema::ModRoot& server) const
{
    for (const auto& controller : Core::descendants<Schema::ArrayController>(server)) {
        if (controller->HasOperation(OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE))
            return Core::available();
    }
    return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

void WriteClearEncryptionModeServer::describeArguments(Schema::ModRoot& server, Core::Capability& root)
{
    const auto setUp = Core::descendants<Schema::ArrayController>(
        server,
        {{ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE}});
    if (std::any_of(setUp.begin(), setUp.end(),
                    [](const auto& controller) { return hasEncryptedLogicalDrive(*controller); }))
        addMasterKey(root);

    Core::Capability& identifiers = root.addClass(ATTR_NAME_UNIQUE_ID, {.cardinality = Core::Cardinality::Multiple});
    for (const auto& controller : setUp)
        identifiers.addInstance(controller->GetUniqueId(), Core::kDefault);
}

Core::OperationReturn WriteClearEncryptionModeServer::visit(Schema::ModRoot& server)
{
    Core::OperationReturn result;
    for (const std::string& identifier : getArgumentValues(ATTR_NAME_UNIQUE_ID, ABSOLUTE)) {
        const auto controller = Core::descendant<Schema::ArrayController>(server, {{ATTR_NAME_UNIQUE_ID, identifier}});
        if (!controller)
            continue;
        if (const Core::FilterReturn verdict = checkVolumesAllowReturnToFactory(*controller); !verdict)
            return Core::failure(verdict.GetUnavailableReason());
        Encryption(*controller).returnToFactory(getArgumentValue(ATTR_NAME_KEK_NAME), result);
        if (!result)
            break;
    }
    return result;
}

} // namespace Operations
