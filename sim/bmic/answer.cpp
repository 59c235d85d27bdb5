#include "sim/bmic/answer.h"

namespace Sim {

Bytes bitmapOf(const Numbers& numbers, unsigned capacity)
{
    Bytes bitmap((capacity + 7) / 8);
    for (const unsigned number : numbers) {
        if (number / 8 < bitmap.size())
            bitmap[number / 8] |= 1U << number % 8;
    }
    return bitmap;
}

Numbers numbersIn(ByteView bitmap)
{
    Numbers numbers;
    for (unsigned number = 0; number < bitmap.size() * 8; ++number) {
        if (bitmap[number / 8] >> number % 8 & 1)
            numbers.push_back(number);
    }
    return numbers;
}

std::optional<ByteView> tailOf(const BmicRequest& request, std::size_t fixedLength, std::size_t offset,
                               std::size_t size)
{
    if (offset < fixedLength || offset + size > request.data.size())
        return std::nullopt;
    return request.data.subspan(offset, size);
}

Outcome noSuchLogicalDrive()
{
    return rejected("no such logical drive", kInvalidFieldInCdb);
}

Outcome noSuchDevice()
{
    return rejected("no such device", kInvalidFieldInCdb);
}

} // namespace Sim
