#include "operations/encryption/setup/server_setup.h"

#include "common/wipe.h"
#include "core/capability.h"
#include "core/device_queries.h"
#include "operations/encryption/setup/one_button.h"
#include "operations/encryption/shared/arguments.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

struct ServerSetup {
    std::string password;
    std::string masterKey;
    EncryptionMode mode;

    ~ServerSetup()
    {
        Common::wipe(password);
        Common::wipe(masterKey);
    }
};

auto neverSetUp(Schema::ModRoot& server)
{
    return Core::descendants<Schema::ArrayController>(
        server,
        {{ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE}});
}

void setUp(Encryption& encryption, const ServerSetup& setup, Core::OperationReturn& result)
{
    std::string password = setup.password;
    if (Encryption::isPasswordComplex(password))
        encryption.setPassword(EncryptionRole::CryptoOfficer, EncryptionRole::CryptoOfficer, password, true, result);
    else
        result = Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD);
    Common::wipe(password);

    if (result && !setup.mode.standalone)
        encryption.checkKeyManagerStatus(result);
    encryption.setMasterKey(setup.masterKey, setup.mode.standalone, result);
    if (result)
        encryption.setEncryptionMode(setup.mode, result);
}

Core::OperationReturn setUpController(Schema::ArrayController& controller, const ServerSetup& setup)
{
    Encryption encryption(controller);
    Core::OperationReturn result;
    // A controller that says it is set up already is left alone: a roll-back would destroy its keys.
    FirstSetupGuard guard(encryption, result);
    if (result = guard.requireFirstSetup(result); result) {
        setUp(encryption, setup, result);
        guard.rollBackIfFailed(result);
    }
    // Whatever happened, and whoever had logged in before.
    encryption.logout();
    return result;
}

} // namespace

Core::FilterReturn WriteSetEncryptionModeServer::availability(Schema::ModRoot& server) const
{
    return Core::available().require(!neverSetUp(server).empty(), ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

void WriteSetEncryptionModeServer::describeArguments(Schema::ModRoot& server, Core::Capability& root)
{
    Core::Capability& identifiers = root.addClass(ATTR_NAME_UNIQUE_ID, {.cardinality = Core::Cardinality::Multiple});
    for (const auto& controller : neverSetUp(server))
        identifiers.addInstance(controller->GetUniqueId(), Core::kDefault);
    addPassword(root, ATTR_NAME_NEW_PASSWORD);
    root.addChoices(ATTR_NAME_ENCRYPTION_ENABLED,
                    {ATTR_VALUE_ENCRYPTION_ENABLED_TRUE, ATTR_VALUE_ENCRYPTION_ENABLED_FALSE},
                    ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    root.addChoices(
        ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
        {ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE, ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE},
        ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE);
    root.addChoices(
        ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
        {ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE},
        ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE);
    addMasterKey(root);
}

Core::OperationReturn WriteSetEncryptionModeServer::visit(Schema::ModRoot& server)
{
    // The last one missing is named.
    const char* missing = nullptr;
    for (const char* name : {ATTR_NAME_NEW_PASSWORD, ATTR_NAME_KEK_NAME, ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                             ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, ATTR_NAME_ENCRYPTION_ENABLED}) {
        if (!hasArgument(name))
            missing = name;
    }
    if (missing)
        return Core::missingArgument(missing);

    const ServerSetup setup{
        .password = getArgumentValue(ATTR_NAME_NEW_PASSWORD),
        .masterKey = getArgumentValue(ATTR_NAME_KEK_NAME),
        .mode = {.enabled = isArgument(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE),
                 .standalone = isArgument(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                          ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE),
                 .mixedVolumes = isArgument(ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED,
                                            ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE)},
    };
    Core::OperationReturn result;
    for (const std::string& identifier : getArgumentValues(ATTR_NAME_UNIQUE_ID, ABSOLUTE)) {
        const auto controller = Core::descendant<Schema::ArrayController>(server, {{ATTR_NAME_UNIQUE_ID, identifier}});
        if (!controller)
            continue;
        result = setUpController(*controller, setup);
        if (!result)
            break;
    }
    return result;
}

} // namespace Operations
