#include "sim/devices/medium.h"

#include <algorithm>

namespace Sim {
namespace {

constexpr unsigned kBlockTargets = kDisk | kVolume;

Outcome transfer10(ScsiRequest& request)
{
    return Medium::of(request.unit).transfer(request, request.field(2, 4), request.field(7, 2));
}

Outcome transfer16(ScsiRequest& request)
{
    return Medium::of(request.unit).transfer(request, request.field(2, 8), request.field(10, 4));
}

Outcome answerCapacity(ScsiRequest& request, std::size_t addressWidth, std::size_t answerSize)
{
    const Medium medium = Medium::of(request.unit);
    if (!medium.isReady)
        return failed(kNotReady);

    const std::uint64_t highestAddress = ~std::uint64_t{0} >> (64 - 8 * addressWidth);
    Bytes data(answerSize);
    putBig(data, 0, addressWidth, std::min(medium.blocks - 1, highestAddress));
    putBig(data, addressWidth, 4, medium.blockSize);
    return request.answer(data);
}

Outcome readCapacity10(ScsiRequest& request)
{
    return answerCapacity(request, 4, 8);
}

Outcome readCapacity16(ScsiRequest& request)
{
    return answerCapacity(request, 8, 32);
}

const ScsiCommands kCommands{
    {0x25, Direction::In, readCapacity10, 8, nullptr, kBlockTargets},
    {0x9E, Direction::In, readCapacity16, 12, cdbByteIs<1, 0x10, 0x1F>, kBlockTargets},
    {0x28, Direction::In, transfer10, 0, nullptr, kBlockTargets},
    {0x2A, Direction::Out, transfer10, 0, nullptr, kBlockTargets},
    {0x88, Direction::In, transfer16, 0, nullptr, kBlockTargets},
    {0x8A, Direction::Out, transfer16, 0, nullptr, kBlockTargets},
};

} // namespace
} // namespace Sim
