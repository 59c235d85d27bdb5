#include "sim/firmware/command_record.h"

#include "common/format.h"
#include "common/hex.h"

namespace Sim {
namespace {

// In the order of the enumerations.
constexpr const char* kProtocolNames[] = {"bmic", "scsi", "ata", "nvme", "smp", "csmi", "message"};
constexpr const char* kVerdictNames[] = {"ok", "failed", "rejected"};

} // namespace

std::string CommandRecord::toLine() const
{
    std::string line = Common::format("%u %s %s 0x%02X %s slot=%u", number, changesDevice ? "write" : "read",
                                      kProtocolNames[static_cast<int>(protocol)], opcode,
                                      kVerdictNames[static_cast<int>(verdict)], slot);
    if (target != kController)
        line += Common::format(target == kVolume ? " volume=%u" : " device=%u", unit);
    line += Common::format(" length=%zu", length);
    if (!cdb.empty())
        line += " cdb=" + bytesToHex(cdb, "");
    if (!reason.empty())
        line += " (" + reason + ")";
    return line;
}

} // namespace Sim
