#pragma once

#include "operations/encryption/encryption.h"
#include "sim/bmic/encryption/state.h"
#include "tests/support/library.h"

namespace Testing {

inline constexpr char kOfficerPassword[] = "Off1cer!pw";
inline constexpr char kUserPassword[] = "Us3r!pass";
inline constexpr char kMasterKey[] = "MasterKey-01";

/// Encryption is on, with a local master key, mixed volumes, and a user who may not rekey. Each controller has three
/// drives, and an array on two of them whose first logical drive is encrypted and whose second is not.
Sim::Machine encryptedMachine(unsigned controllerCount = 1);

// Filters for the command log and for faults.
Sim::CommandFilter encryptionRequest(std::optional<std::uint8_t> subCommand = {});
Sim::CommandFilter encryptionPage(std::uint8_t page);

class EncryptionTest : public LibraryTest {
public:
    Encryption service(std::size_t index = 0) { return Encryption(controller(index)); }

    /// Throws when the login fails. Reenumerates, and empties the log.
    void logIn(EncryptionRole role = EncryptionRole::CryptoOfficer, std::size_t index = 0);

    // The firmware's state.
    Sim::CryptoState& crypto(std::size_t index = 0) { return simController(index).state<Sim::CryptoState>(); }
    Sim::VolumeCrypto& volumeCrypto(unsigned number = 0);

    /// Gives the first controller a remote master key in place of its local one.
    void useKeyManager();

    void passSeconds(unsigned seconds);

    /// Of the requests in the log.
    std::vector<unsigned> subCommands();

    template <typename Payload>
    Payload lastRequest()
    {
        const auto requests = commands(encryptionRequest());
        return requests.at(requests.size() - 1).template payload<Payload>();
    }
};

} // namespace Testing
