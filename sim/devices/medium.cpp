#include "sim/devices/medium.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr unsigned kSectorsPerTrackOfDisk = 63;

} // namespace

Medium::Medium(LogicalDrive& volume)
    : contents(volume.contents), blocks(volume.blocks), blockSize(volume.blockSize),
      sectorsPerTrack(std::max(volume.sectorsPerTrack, 1U)), isReady(volume.status != LogicalDrive::kStatusFailed)
{}

Medium::Medium(Device& disk)
    : contents(disk.contents), blocks(disk.blocks), blockSize(disk.blockSize), sectorsPerTrack(kSectorsPerTrackOfDisk),
      isReady(!disk.failed)
{}

Outcome Medium::transfer(Request& request, std::uint64_t firstBlock, std::uint64_t count) const
{
    if (count * blockSize != request.data.size())
        return rejected("the block count and the transfer length disagree", kInvalidFieldInCdb);
    if (firstBlock > blocks || count > blocks - firstBlock)
        return rejected("the blocks lie past the end", kBlockOutOfRange);
    if (!isReady)
        return failed(kNotReady);

    const std::uint64_t sector = firstBlock * (blockSize / BlockStore::kSectorSize);
    if (request.direction == Direction::Out) {
        contents.write(sector, request.data);
    } else {
        contents.read(sector, request.data);
        request.answered = request.data.size();
    }
    return good();
}

} // namespace Sim
