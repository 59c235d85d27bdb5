#include "operations/info/drive/marketing_capacity.h"

#include "common/capacity.h"
#include "common/format.h"
#include "common/numbers.h"
#include "interface/vocabulary.h"

#include <cmath>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr double kBlockCountLimit = 0x1p64;

struct KnownDrive {
    std::string_view totalBlocks;
    const char* marketingBlocks;
};

// What the formula cannot give exactly. These hold whatever the block size.
// clang-format off
constexpr KnownDrive kKnownDrives[] = {
    {"644700",     "675840"},     // 330 MB
    {"636508",     "675840"},
    {"1091000",    "1126400"},    // 550 MB
    {"1082808",    "1126400"},
    {"2051000",    "2202010"},    // 1.05 GB
    {"2042808",    "2202010"},
    {"4110000",    "4404020"},    // 2.1 GB
    {"8386000",    "9017758"},    // 4.3 GB
    {"8380080",    "9017758"},
    {"8377808",    "9017758"},
    {"8371888",    "9017758"},
    {"17765332",   "19084088"},   // 9.1 GB
    {"17765308",   "19084088"},
    {"71132960",   "75497478"},   // 36 GB
    {"117210240",  "125829120"},  // 60 GB
    {"117231408",  "125829120"},
    {"143374738",  "150994948"},  // 72 GB
    {"234441648",  "251658240"},  // 120 GB
    {"286749488",  "306184198"},  // 146 GB
    {"292968750",  "314572800"},  // 150 GB
    {"312581808",  "335544320"},  // 160 GB
    {"488397168",  "524288000"},  // 250 GB
    {"585937500",  "629145600"},  // 300 GB
    {"585929308",  "629145600"},
    {"781250000",  "838860800"},  // 400 GB
    {"879097968",  "943718400"},  // 450 GB
    {"976773168",  "1048576000"}, // 500 GB
    {"1172123568", "1258291200"}, // 600 GB
    {"1465149168", "1572864000"}, // 750 GB
    {"1953525168", "2147483648"}, // 1 TB
    {"3907029168", "4294967296"}, // 2 TB
    {"5860533168", "6442450944"}, // 3 TB
    {"7814037168", "8589934592"}, // 4 TB
};
// clang-format on

/// Cuts the printed number, so that a hair below a tenth still counts as that tenth.
double cutToOneDecimal(double number)
{
    const std::string text = Common::format("%f", number);
    return textToDouble(text.substr(0, text.find('.') + 2));
}

double labelSizeInPowersOf1024(double bytes)
{
    double unit = 1;
    for (; bytes >= 1000; bytes /= 1000)
        unit *= 1024;
    return cutToOneDecimal(bytes) * unit;
}

/// A multiple of ten is raised too.
std::uint64_t nextMultipleOfTen(std::uint64_t number)
{
    return number - number % 10 + 10;
}

std::string marketingCapacity(const std::string& totalBlocks, std::uint16_t blockSize)
{
    for (const KnownDrive& known : kKnownDrives) {
        if (known.totalBlocks == totalBlocks)
            return known.marketingBlocks;
    }

    const double bytes = textToDouble(totalBlocks) * blockSize;
    if (blockSize == 0 || !std::isfinite(bytes) || bytes < 0)
        return {};

    const double blocks = labelSizeInPowersOf1024(bytes) / blockSize;
    return blocks < kBlockCountLimit ? std::to_string(nextMultipleOfTen(static_cast<std::uint64_t>(blocks))) : "";
}

} // namespace

std::string marketingCapacity(const Core::AttributeSource& drive)
{
    if (!drive.HasAttribute(ATTR_NAME_TOTAL_BLOCKS))
        return {};
    return marketingCapacity(drive.GetValueFor(ATTR_NAME_TOTAL_BLOCKS),
                             drive.GetNumber(ATTR_NAME_BLOCK_SIZE, kDefaultBlockSize));
}

std::string marketingCapacityInSectors(const Core::AttributeSource& drive)
{
    if (!drive.HasAttribute(ATTR_NAME_TOTAL_BLOCKS))
        return {};
    return marketingCapacity(drive.GetValueFor(ATTR_NAME_TOTAL_BLOCKS), static_cast<std::uint16_t>(kBytesPerBlock));
}

} // namespace Operations
