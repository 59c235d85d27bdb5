#include "commands/scsi/mode_commands.h"

using namespace ScsiOpcode;

namespace {

constexpr std::uint8_t kDisableBlockDescriptors = 0x08;
constexpr std::uint8_t kAllPages = 0x3F;
constexpr std::uint8_t kPageCodeMask = 0x3F;
constexpr std::size_t kAllPagesLength = 0xFC00;
constexpr std::size_t kHeaderSize = 8;

constexpr std::uint8_t kPageFormat = 0x10;
constexpr std::uint8_t kSavePages = 0x01;

} // namespace

SCSIModeSense::SCSIModeSense(std::uint8_t pageCode, std::uint8_t subpageCode, std::uint32_t length)
    : ScsiReadCommand(Cdb(10, {kModeSense10, kDisableBlockDescriptors, pageCode, subpageCode}).put(7, 2, length),
                      length)
{}

ModeSense10::ModeSense10()
    : ScsiReadCommand(Cdb(10, {kModeSense10, 0, kAllPages}).put(7, 2, kAllPagesLength), kAllPagesLength)
{}

bool ModeSense10::send(SCSIDevice& device)
{
    m_header.clear();
    m_pages.clear();
    return ScsiReadCommand::send(device);
}

bool ModeSense10::interpretReply()
{
    // The length of the data, like that of each page, does not count the first two bytes.
    // What follows the mode data is not theirs, so a last page that claims more is cut where they end.
    const Common::ByteView data = reply().sub(0, reply().be16(0) + 2);
    const std::size_t end = data.size();
    const std::size_t firstPage = kHeaderSize + data.be16(6);
    if (firstPage >= end)
        return false;

    m_header = data.rawText(0, firstPage);
    for (std::size_t at = firstPage; at < end;) {
        const std::size_t size = data[at + 1] + 2;
        m_pages[data[at] & kPageCodeMask] = data.rawText(at, size);
        at += size;
    }
    return true;
}

ModeSelect6::ModeSelect6(Common::ByteView parameters)
    : ScsiWriteCommand(Cdb(6, {kModeSelect6}).put(4, 1, parameters.size()), parameters)
{}

SCSIModeSelect::SCSIModeSelect(Common::ByteView parameters, bool pageFormat, bool savePages)
    : ScsiWriteCommand(Cdb(10, {kModeSelect10})
                           .put(1, 1, (pageFormat ? kPageFormat : 0) | (savePages ? kSavePages : 0))
                           .put(7, 2, parameters.size()),
                       parameters)
{}
