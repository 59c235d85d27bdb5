#include "operations/encryption/encryption.h"

#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/discovery/rereading.h"
#include "operations/encryption/service/request.h"
#include "os/senders.h"

#include <map>
#include <string>

using namespace Interface::Vocabulary;

namespace {

using RoleTable = ENCRYPTION_ROLE_ATTRIBUTES;

/// The entries of the two roles stand at their numbers. The next says what is allowed while nobody is logged in.
constexpr unsigned kEntryOfEverybody = 2;

std::optional<RoleTable> readTable(Encryption& service, Core::OperationReturn& result)
{
    const RoleTable table = service.senseRoleAttributes(result);
    return result ? std::optional(table) : std::nullopt;
}

std::optional<RoleTable> readTable(Encryption& service)
{
    Core::OperationReturn unreported;
    return readTable(service, unreported);
}

/// Whatever stands in that place, whether the table counts it or not.
RoleEntry entryAt(const RoleTable& table, unsigned index)
{
    constexpr std::size_t kEntrySize = offsetof(RoleTable, bRoleValue1) - offsetof(RoleTable, bRoleValue0);
    const Common::ByteView bytes(Common::bytesOf(table));
    const std::size_t shift = index * kEntrySize;
    return {.role = static_cast<EncryptionRole>(bytes[offsetof(RoleTable, bRoleValue0) + shift]),
            .name = bytes.text(offsetof(RoleTable, bRoleType0) + shift, sizeof table.bRoleType0),
            .capabilities = bytes.le32(offsetof(RoleTable, dwSupportedDetailField0) + shift)};
}

/// The table as each controller last answered it, which a reading answers with where nothing may be sent; none where
/// that reading failed. Only a request of the service changes the table, and each one forgets it first.
struct AnsweredTables : std::map<std::string, std::optional<RoleTable>> {};

AnsweredTables& answeredTables()
{
    return Core::processState<AnsweredTables>();
}

RoleEntry readEntry(Encryption& service, unsigned index)
{
    Core::OperationReturn unreported;
    const std::vector<RoleEntry> roles = service.senseRoles(unreported);
    return index < roles.size() ? roles[index] : RoleEntry();
}

} // namespace

RoleTable Encryption::senseRoleAttributes(Core::OperationReturn& result)
{
    AnsweredTables& answered = answeredTables();
    const bool isNamed = m_controller.HasAttribute(ATTR_NAME_UNIQUE_ID);
    const std::string name = m_controller.GetValueFor(ATTR_NAME_UNIQUE_ID);
    if (Core::SysMod::isSendHeld() && isNamed) {
        if (const auto found = answered.find(name); found != answered.end()) {
            if (found->second)
                return *found->second;
            result = Core::readFailure(Core::failure()); // as the reading failed, and nothing is sent to say otherwise
            return RoleTable{};
        }
    }
    SenseEncryptionRoleAttributes sense;
    const Core::OperationReturn before = result;
    bool isSensed = executeAndReport(sense, m_controller, result);
    // Every guard of a right asks for the table afresh: after a change, it is asked once more before one refuses.
    if (!isSensed && Operations::followsAChange()) {
        Core::OperationReturn again;
        isSensed = executeAndReport(sense, m_controller, again);
        if (isSensed)
            result = before;
    }
    if (!isSensed) {
        if (!Core::SysMod::isSendHeld() && isNamed)
            answered[name] = std::nullopt;
        return RoleTable{};
    }
    if (isNamed)
        answered[name] = sense.payload();
    return sense.payload();
}

bool Encryption::answerRoleTable()
{
    const std::string name = m_controller.GetValueFor(ATTR_NAME_UNIQUE_ID);
    if (!Core::SysMod::isSendHeld() && !answeredTables().contains(name)) {
        Core::OperationReturn unreported;
        (void)senseRoleAttributes(unreported);
    }
    const auto found = answeredTables().find(name);
    return found == answeredTables().end() || found->second.has_value();
}

void Encryption::forgetAnsweredRoleTable()
{
    answeredTables().erase(m_controller.GetValueFor(ATTR_NAME_UNIQUE_ID));
}

std::vector<RoleEntry> Encryption::senseRoles(Core::OperationReturn& result)
{
    const RoleTable table = senseRoleAttributes(result);
    std::vector<RoleEntry> roles;
    for (unsigned index = 0; index < roleCount(table); ++index)
        roles.push_back(entryAt(table, index));
    return roles;
}

unsigned Encryption::getRoleCount()
{
    constexpr unsigned kUsualRoleCount = 2;
    const auto table = readTable(*this);
    return table ? table->dwNumberOfROles.value() : kUsualRoleCount;
}

EncryptionRole Encryption::getRoleValue(unsigned index)
{
    return readEntry(*this, index).role;
}

std::uint32_t Encryption::getRoleCapabilities(unsigned index)
{
    return readEntry(*this, index).capabilities;
}

std::string Encryption::getRoleEntry(unsigned index)
{
    return readEntry(*this, index).name;
}

bool Encryption::roleHasCapability(RoleCapability capability, EncryptionRole role)
{
    Core::OperationReturn unreported;
    return roleHasCapability(capability, role, unreported);
}

bool Encryption::roleHasCapability(RoleCapability capability, EncryptionRole role, Core::OperationReturn& result)
{
    if (capability == RoleCapability::None)
        return true;
    const auto table = readTable(*this, result);
    if (!table || role == EncryptionRole::Nobody)
        return false;
    const RoleEntry entry = entryAt(*table, static_cast<unsigned>(role));
    return entry.role == role && entry.grants(capability);
}

bool Encryption::hasCapability(RoleCapability capability)
{
    Core::OperationReturn unreported;
    return hasCapability(capability, unreported);
}

bool Encryption::hasCapability(RoleCapability capability, Core::OperationReturn& result)
{
    if (isLoggedIn() || capability == RoleCapability::None)
        return roleHasCapability(capability, getLoggedInRole(), result);

    // The first password has to be set before anybody can log in.
    const auto table = readTable(*this, result);
    return table &&
           (capability == RoleCapability::SetPassword || entryAt(*table, kEntryOfEverybody).grants(capability));
}

void Encryption::setRoleServices(std::uint32_t newCapabilities, EncryptionRole roleToModify,
                                 Core::OperationReturn& result)
{
    SetControllerEncryptionRoleServices command;
    command.payload().dwRoleToModify = static_cast<std::uint32_t>(roleToModify);
    command.payload().dwNewCaps = newCapabilities;
    sendWithLogin(command, result);
}

void Encryption::resetRoleServices(Core::OperationReturn& result)
{
    SetControllerEncryptionRoleServicesReset command;
    sendWithLogin(command, result);
}
