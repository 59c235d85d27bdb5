#include "tests/support/encryption.h"

namespace Testing {
namespace {

constexpr std::uint8_t kEncryptionOpcode = 0x1E;

unsigned parameterOf(const Sim::CommandRecord& command)
{
    return static_cast<unsigned>(Sim::getBig(command.cdb, 2, 4));
}

Sim::CommandFilter encryptionCommand(Sim::Direction direction, std::optional<std::uint8_t> parameter)
{
    Sim::CommandFilter filter = bmic(kEncryptionOpcode);
    filter.where = [=](const Sim::CommandRecord& command) {
        return command.direction == direction && (!parameter || *parameter == parameterOf(command));
    };
    return filter;
}

} // namespace

Sim::Machine encryptedMachine(unsigned controllerCount)
{
    constexpr char kAllButTheSlot[] = R"(,
        "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 1048576000},
                   {"port": "1I", "box": 1, "bay": 2, "blocks": 1048576000},
                   {"port": "1I", "box": 1, "bay": 3, "blocks": 1048576000}],
        "encryption": {"enabled": true, "standalone": true, "mixedVolumes": true, "localKey": "MasterKey-01",
                       "officerPassword": "Off1cer!pw", "userPassword": "Us3r!pass"},
        "logicalDrives": [
            {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024, "encryption": {"encrypted": true}},
            {"number": 2, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]})";
    std::string controllers;
    for (unsigned slot = 1; slot <= controllerCount; ++slot)
        controllers += std::string(slot == 1 ? "" : ",") + R"({"slot": )" + std::to_string(slot) + kAllButTheSlot;
    return machineFrom(R"({"controllers": [)" + controllers + "]}");
}

Sim::CommandFilter encryptionRequest(std::optional<std::uint8_t> subCommand)
{
    return encryptionCommand(Sim::Direction::Out, subCommand);
}

Sim::CommandFilter encryptionPage(std::uint8_t page)
{
    return encryptionCommand(Sim::Direction::In, page);
}

void EncryptionTest::logIn(EncryptionRole role, std::size_t index)
{
    std::string password = role == EncryptionRole::User ? kUserPassword : kOfficerPassword;
    if (!service(index).login(role, password))
        throw std::logic_error("the login has failed");
    reenumerate();
    clearCommands();
}

Sim::VolumeCrypto& EncryptionTest::volumeCrypto(unsigned number)
{
    return simController().findLogicalDrive(number)->state<Sim::VolumeCrypto>();
}

void EncryptionTest::useKeyManager()
{
    crypto().standalone = false;
    crypto().remoteKey = std::exchange(crypto().localKey, {});
}

void EncryptionTest::passSeconds(unsigned seconds)
{
    machine().elapsedMicroseconds += seconds * 1'000'000ULL;
}

std::vector<unsigned> EncryptionTest::subCommands()
{
    std::vector<unsigned> codes;
    for (const Sim::CommandRecord& command : commands(encryptionRequest()))
        codes.push_back(parameterOf(command));
    return codes;
}

} // namespace Testing
