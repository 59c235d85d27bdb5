#pragma once

// How the files of the Encryption class send a request. Nobody else needs this.

#include "commands/bmic/encryption_commands.h"
#include "common/byte_view.h"
#include "common/wipe.h"
#include "core/operation_return.h"
#include "operations/encryption/encryption.h"
#include "schema/controller/array_controller.h"

template <typename Command>
void Encryption::send(Command& command, Core::OperationReturn& result)
{
    forgetAnsweredRoleTable(); // whatever it asks, the controller may change its roles
    executeAndReport(command, m_controller, result);
    Common::wipe(Common::writableBytesOf(command.payload()));
}

template <typename Command>
void Encryption::sendWithLogin(Command& command, Core::OperationReturn& result)
{
    copyLoginPassword(command.payload().bPassword);
    command.payload().dwRole = static_cast<std::uint32_t>(getLoggedInRole());
    send(command, result);
    renewLogin();
}
