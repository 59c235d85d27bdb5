#pragma once

#include "commands/command_settings.h"
#include "commands/transport/ata_device.h"
#include "os/requests.h"

#include <string>

/// One taskfile for a SATA drive, with the registers that the drive returned for it. It is sent once and never cached.
class ATACommand : public CommandSettings {
public:
    using Request = Interface::SysMod::Command::ATARequest;
    using Registers = Interface::SysMod::Command::ATAResultRegisters;

    /// The command's own timeout replaces that of `request`.
    explicit ATACommand(const Request& request = {}) : m_request(request) {}
    ATACommand(const ATACommand&) = delete;
    ATACommand& operator=(const ATACommand&) = delete;
    virtual ~ATACommand() = default;

    [[nodiscard]] bool execute(ATADevice& device);

    Request& getRequest() { return m_request; }
    const Request& getRequest() const { return m_request; }

    // What the drive returned, also for a command that failed.

    const Registers& getReturnedRegisters() const { return m_request.resultRegisters; }

    /// All eleven, in hexadecimal, with a blank between them.
    std::string getReturnedRegistersText() const;
    bool isAborted() const;
    bool hasError() const;

    /// Fixed-format sense data have no room for the upper bytes; `countUpperNonzero` is all they tell of the count's.
    bool isFixedFormatSense() const;
    bool countUpperNonzero() const;
    std::uint16_t getReturnedCount() const;

    /// LBA bits 15 to 0: the progress of a sanitize operation.
    std::uint16_t getReturnedLbaLow() const;

protected:
    /// Runs after a successful transfer.
    virtual void postProcess() {}

private:
    Request m_request;
};
