#include "operations/encryption/shared/login_steps.h"

#include "common/wipe.h"
#include "core/device_operation.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/encryption/shared/arguments.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// `login` is how the login step has ended.
Core::OperationReturn requestIfMayRekey(Encryption& encryption, Core::OperationReturn login,
                                        const EncryptionRequest& request)
{
    if (!login)
        return login;
    Core::OperationReturn result = requirePrivilege(encryption, RoleCapability::Rekey);
    if (result)
        request(encryption, result);
    return result;
}

Core::OperationReturn underExistingLogin(Encryption& encryption, const EncryptionRequest& request)
{
    if (!encryption.isLoggedIn())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN);
    return requestIfMayRekey(encryption, requireValidLogin(encryption), request);
}

Core::OperationReturn underOwnLogin(const Core::DeviceOperation& operation, Encryption& encryption,
                                    const EncryptionRequest& request)
{
    const Core::OperationReturn login =
        attemptLogin(encryption, myRole(operation), operation.getArgumentValue(ATTR_NAME_ENCRYPTION_PASSWORD));
    Core::OperationReturn result = requestIfMayRekey(encryption, login, request);
    if (login)
        encryption.logout();
    return result;
}

} // namespace

Core::OperationReturn requireValidLogin(Encryption& encryption)
{
    return encryption.isLoginValid() ? Core::success()
                                     : Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
}

Core::OperationReturn requirePrivilege(Encryption& encryption, RoleCapability capability)
{
    Core::OperationReturn read;
    if (encryption.hasCapability(capability, read))
        return read;
    return read ? Core::failure(ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE) : Core::readFailure(read);
}

Core::OperationReturn attemptLogin(Encryption& encryption, EncryptionRole role, std::string password)
{
    Core::OperationReturn result;
    if (!encryption.isPasswordStatusRead())
        result = Core::readFailure(Core::failure());
    else if (encryption.isPasswordAttemptsExhausted(role))
        result.SetFailure(ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED);
    else
        result = encryption.login(role, password);
    Common::wipe(password);
    return result;
}

Core::OperationReturn underValidLogin(Core::Device& device, const EncryptionRequest& request)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return Core::notSupported();
    Encryption encryption(*controller);
    Core::OperationReturn result = requireValidLogin(encryption);
    if (result)
        request(encryption, result);
    return result;
}

Core::OperationReturn ensureEncryptionLogin(const Core::DeviceOperation& operation, Core::Device& device,
                                            const EncryptionRequest& request)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return Core::notSupported();
    Encryption encryption(*controller);
    if (operation.hasArgument(ATTR_NAME_ENCRYPTION_PASSWORD))
        return underOwnLogin(operation, encryption, request);
    return underExistingLogin(encryption, request);
}

Core::OperationReturn loginForOperation(const Core::DeviceOperation& operation, Core::Device& device,
                                        const EncryptionRequest& request)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(device);
    if (!controller)
        return Core::notSupported();
    Encryption encryption(*controller);
    if (!encryption.isLoggedIn() && operation.hasArgument(ATTR_NAME_ENCRYPTION_PASSWORD))
        return underOwnLogin(operation, encryption, request);
    return underExistingLogin(encryption, request);
}

} // namespace Operations
