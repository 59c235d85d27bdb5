#pragma once

#include "commands/transport/nvme_device.h"
#include "common/byte_view.h"
#include "os/requests.h"

/// An NVMe admin command that reads into a buffer of its own. It keeps no status beyond its result.
class NVMECommand {
public:
    using Request = Interface::SysMod::Command::NVMeRequest;

    [[nodiscard]] bool execute(NVMEDevice& device);

    /// Reads 0x55 wherever the drive wrote nothing.
    Common::ByteView reply() const { return m_reply; }

    void setTimeout(std::uint32_t seconds) { m_request.timeout = seconds; }
    Request& getRequest() { return m_request; }

protected:
    NVMECommand(std::uint8_t opcode, std::uint32_t namespaceId, std::uint32_t dword10, std::size_t replyLength);

private:
    Request m_request;
    Common::Bytes m_reply;
};

/// The 4096 bytes of the Identify Controller structure.
class NVMEIdentifyController : public NVMECommand {
public:
    NVMEIdentifyController();
};

/// The 512 bytes of the SMART / health information log, over all namespaces.
class NVMEGetLogPage : public NVMECommand {
public:
    NVMEGetLogPage();
};
