#include "sim/firmware/command_record.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <string_view>

namespace Sim {
namespace {

// In the order of the enumerations.
constexpr const char* kProtocolNames[] = {"bmic", "scsi",    "ata",   "nvme",     "smp",
                                          "csmi", "message", "query", "aacquery", "block"};
constexpr const char* kVerdictNames[] = {"ok", "failed", "rejected"};

void appendNumber(std::string& line, std::uint64_t value)
{
    char digits[std::numeric_limits<std::uint64_t>::digits10 + 1];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    line.append(digits, end);
}

void appendHexByte(std::string& line, std::uint8_t byte)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0x0F];
}

} // namespace

std::string CommandRecord::toLine() const
{
    std::string line;
    appendLineTo(line);
    return line;
}

// One line per command is written on every run with a log, so this appends piece by piece rather than format.
void CommandRecord::appendLineTo(std::string& line) const
{
    appendNumber(line, number);
    line += changesDevice ? " write " : " read ";
    line += kProtocolNames[static_cast<int>(protocol)];
    line += " 0x";
    appendHexByte(line, opcode);
    line += ' ';
    line += kVerdictNames[static_cast<int>(verdict)];
    line += " slot=";
    appendNumber(line, slot);
    if (target != kController) {
        line += target == kVolume ? " volume=" : " device=";
        appendNumber(line, unit);
    }
    line += " length=";
    appendNumber(line, length);
    if (!cdb.empty()) {
        line += " cdb=";
        for (const std::uint8_t byte : cdb)
            appendHexByte(line, byte);
    }
    if (!reason.empty()) {
        line += " (";
        line += reason;
        line += ')';
    }
}

} // namespace Sim
