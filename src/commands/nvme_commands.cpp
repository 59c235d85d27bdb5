#include "commands/nvme_commands.h"

namespace {

constexpr std::uint8_t kGetLogPage = 0x02;
constexpr std::uint8_t kIdentify = 0x06;

constexpr std::uint32_t kNoNamespace = 0;
constexpr std::uint32_t kAllNamespaces = 0xFFFFFFFF;

constexpr std::uint32_t kControllerStructure = 1;
constexpr std::uint32_t kIdentifyLength = 4096;
constexpr std::uint32_t kHealthLog = 2;
constexpr std::uint32_t kHealthLogLength = 512;

constexpr std::uint8_t kUnwritten = 0x55;

/// The length goes in as a count of dwords, less one.
constexpr std::uint32_t selectLog(std::uint32_t identifier, std::uint32_t length)
{
    return (length / 4 - 1) << 16 | identifier;
}

} // namespace

NVMECommand::NVMECommand(std::uint8_t opcode, std::uint32_t namespaceId, std::uint32_t dword10, std::size_t replyLength)
    : m_reply(replyLength, kUnwritten)
{
    m_request.command.opcode = opcode;
    m_request.command.nsid = namespaceId;
    m_request.command.cdw10 = dword10;
}

bool NVMECommand::execute(NVMEDevice& device)
{
    m_request.command.addr = reinterpret_cast<std::uintptr_t>(m_reply.data());
    m_request.command.data_len = m_reply.size();
    return device.sendNVMeCommand(*this);
}

NVMEIdentifyController::NVMEIdentifyController()
    : NVMECommand(kIdentify, kNoNamespace, kControllerStructure, kIdentifyLength)
{}

NVMEGetLogPage::NVMEGetLogPage()
    : NVMECommand(kGetLogPage, kAllNamespaces, selectLog(kHealthLog, kHealthLogLength), kHealthLogLength)
{}
