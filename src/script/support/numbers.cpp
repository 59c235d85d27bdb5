#include "script/support/numbers.h"

#include "common/numbers.h"
#include "script/language/keyword_table.h"
#include "script/support/texts.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kDecimal = 10;
constexpr std::uint64_t kLargestMbrPartitionBlocks = 1ULL << 32;

std::string wholePartText(double number)
{
    return std::to_string(std::isnan(number) ? 0 : static_cast<int>(std::clamp<double>(number, INT_MIN, INT_MAX)));
}

} // namespace

int parseInteger(const std::string& text)
{
    return static_cast<int>(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, kDecimal), INT_MIN, INT_MAX));
}

std::uint64_t parseSize(const std::string& text)
{
    return parseInteger(text) < 0 ? kSaturatedSize : std::strtoull(text.c_str(), nullptr, kDecimal);
}

std::uint64_t multiplySize(std::uint64_t size, std::uint64_t factor)
{
    return factor != 0 && size > kSaturatedSize / factor ? kSaturatedSize : size * factor;
}

std::string toZeroBasedText(const std::string& number)
{
    return std::to_string(parseInteger(number) - 1LL);
}

std::string toOneBasedText(const std::string& number)
{
    return std::to_string(parseInteger(number) + 1LL);
}

std::string toZeroBasedDecimalText(const std::string& number)
{
    return wholePartText(textToDouble(number) - 1);
}

std::string toOneBasedDecimalText(const std::string& number)
{
    return wholePartText(textToDouble(number) + 1);
}

bool asksForLargestSize(std::string_view size)
{
    return size.empty() || size == "*" || size == OptionWord::kLargestSize || size == OptionWord::kLargestMbrSize;
}

bool isWholeSize(std::string_view text, std::uint64_t blocksPerUnit)
{
    return isNumber(text) && multiplySize(parseSize(std::string(text)), blocksPerUnit) != kSaturatedSize;
}

bool readsAsSize(std::string_view text, std::uint64_t blocksPerUnit)
{
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos)
        return false;
    const std::size_t digit = text[start] == '+' ? start + 1 : start;
    return digit < text.size() && std::isdigit(static_cast<unsigned char>(text[digit])) != 0 &&
           multiplySize(parseSize(std::string(text)), blocksPerUnit) != kSaturatedSize;
}

std::uint64_t leastMebibytesHolding(std::uint64_t blocks)
{
    return blocks / kBlocksPerMebibyte + (blocks % kBlocksPerMebibyte != 0 ? 1 : 0);
}

std::uint64_t getRequestedSizeBlocks(const std::string& size, const std::string& sizeBlocks,
                                     const std::string& maximumBlocks)
{
    if (!sizeBlocks.empty())
        return parseSize(sizeBlocks);
    if (size == OptionWord::kLargestMbrSize)
        return std::min(parseSize(maximumBlocks), kLargestMbrPartitionBlocks);
    return asksForLargestSize(size) ? parseSize(maximumBlocks) : multiplySize(parseSize(size), kBlocksPerMebibyte);
}

std::string stripeSizeToBlocks(const std::string& kibibytes)
{
    constexpr int kStep = 8;
    constexpr int kLargest = 4096;

    const int size = parseInteger(kibibytes);
    return size >= kStep && size <= kLargest && size % kStep == 0 ? std::to_string(size * kBlocksPerKibibyte) : "";
}

std::string blocksToStripeSize(const std::string& blocks)
{
    const int count = parseInteger(blocks);
    return count > 0 ? std::to_string(count / kBlocksPerKibibyte) : "";
}

bool isUpperCaseWord(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char letter) { return letter >= 'A' && letter <= 'Z'; });
}

int arrayIdToIndex(std::string_view id)
{
    constexpr int kLetters = 26;
    constexpr std::size_t kLongestId = 2;

    if (id.size() > kLongestId || !isUpperCaseWord(id))
        return -1;

    int ordinal = 0;
    for (const char letter : id)
        ordinal = ordinal * kLetters + (letter - 'A' + 1);
    return ordinal - 1;
}

bool asksForNewArray(std::string_view id, int nextArrayNumber)
{
    return id == OptionWord::kNext || arrayIdToIndex(id) == nextArrayNumber;
}
