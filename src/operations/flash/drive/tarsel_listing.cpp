#include "operations/flash/drive/tarsel.h"

#include "common/format.h"
#include "common/hex.h"

#include <cctype>

namespace {

constexpr std::size_t kBytesPerRow = 16;

std::string dumpRow(Common::ByteView row, std::size_t offset, int offsetWidth)
{
    std::string numbers(3 * (kBytesPerRow - row.size()), ' ');
    std::string characters(kBytesPerRow, ' ');
    for (std::size_t i = row.size(); i-- > 0;) {
        numbers += byteToHex(row[i]) + " ";
        characters[i] = std::isprint(row[i]) ? static_cast<char>(row[i]) : '.';
    }
    return numbers + Common::format("| %0*zX | ", offsetWidth, offset) + characters + "\n";
}

} // namespace

std::string Tarsel::dumpBytes(Common::ByteView bytes)
{
    if (bytes.empty())
        return {};

    const std::size_t width = Common::format("%zX", bytes.size() - 1).size();

    // The heading has always had the letter O in "OB".
    std::string text = "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 | " + std::string(width, ' ') +
                       " | 0123456789ABCDEF\n" + "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | " +
                       std::string(width, '-') + " | ----------------\n";
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerRow)
        text += dumpRow(bytes.sub(offset, kBytesPerRow), offset, static_cast<int>(width));
    return text;
}

std::string Tarsel::describePackage(Common::ByteView package)
{
    const bool hasHeader = package.le32(0) == kSignature;
    const Common::ByteView status = package.sub(hasHeader ? sizeof(DDFF_HEADER) : 0);
    const Common::ByteView request = status.sub(sizeof(DDFF_STATUS));

    std::string text = "Tarsel Header:\n" + (hasHeader ? dumpBytes(package.sub(0, sizeof(DDFF_HEADER))) : "N/A\n") +
                       "\nTarsel Status:\n" + dumpBytes(status.sub(0, sizeof(DDFF_STATUS))) + "\nTarsel Request:\n" +
                       dumpBytes(request.sub(0, sizeof(DDFF_REQUEST)));
    if (request.size() <= sizeof(DDFF_REQUEST))
        return text;

    text += "\nTarsel Instructions:\n";
    const auto fixed = request.read<DDFF_REQUEST>();
    const std::uint32_t count = fixed.dwInstructionCount;
    const std::size_t stride = std::max<std::size_t>(fixed.dwInstructionSize, kInstructionSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t offset = fixed.dwFixedSize + i * stride;
        if (!request.has(offset, stride))
            return text + "<TRUNCATED>";

        const Common::ByteView record = request.sub(offset, kInstructionSize);
        if (record[0] == kScsiTag || record[0] == kControllerTag)
            text += Common::format("%s Instruction (%d/%d):\n", record[0] == kScsiTag ? "SCSI" : "CTRL", i + 1, count) +
                    dumpBytes(record);
    }
    return text;
}
