#include "common/capacity.h"

#include "common/format.h"
#include "common/numbers.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr std::uint64_t kBlocksPerTebibyte = kBlocksPerGibibyte * 1024;
constexpr std::uint64_t kMaxBlocks = std::numeric_limits<std::uint64_t>::max();

struct UnitDefinition {
    const char* text;
    std::uint64_t blocks;
};

/// Indexed by CapacityUnit.
constexpr UnitDefinition kUnits[] = {
    {"", 1},
    {"TB", kBlocksPerTebibyte},
    {"GB", kBlocksPerGibibyte},
    {"MB", kBlocksPerMebibyte},
    {"KB", kBlocksPerKibibyte},
};

struct KnownDrive {
    std::uint64_t blocks;
    const char* label;
    CapacityUnit unit;
};

constexpr KnownDrive kKnownDrives[] = {
    {636'508, "330", UNIT_MB},     {644'700, "330", UNIT_MB},     {1'082'808, "550", UNIT_MB},
    {1'091'000, "550", UNIT_MB},   {2'042'808, "1.05", UNIT_GB},  {2'051'000, "1.05", UNIT_GB},
    {4'110'000, "2.1", UNIT_GB},   {8'371'888, "4.3", UNIT_GB},   {8'377'808, "4.3", UNIT_GB},
    {8'380'080, "4.3", UNIT_GB},   {8'386'000, "4.3", UNIT_GB},   {17'765'308, "9.1", UNIT_GB},
    {17'765'332, "9.1", UNIT_GB},  {71'132'960, "36", UNIT_GB},   {143'374'738, "72", UNIT_GB},
    {286'749'488, "146", UNIT_GB}, {488'397'168, "250", UNIT_GB}, {585'929'308, "300", UNIT_GB},
    {585'937'500, "300", UNIT_GB}, {976'773'168, "500", UNIT_GB}, {1'465'149'168, "750", UNIT_GB},
};

bool isFixedUnit(CapacityUnit unit)
{
    return unit >= UNIT_BLOCKS && unit <= UNIT_KB;
}

CapacityValue shownAs(const std::string& number, CapacityUnit unit)
{
    return {number + " " + kUnits[unit].text, textToDouble(number), unit};
}

std::optional<CapacityValue> knownDriveCapacity(std::uint64_t blocks)
{
    for (const KnownDrive& drive : kKnownDrives) {
        if (drive.blocks == blocks)
            return shownAs(drive.label, drive.unit);
    }
    return std::nullopt;
}

CapacityValue displayCapacity(std::uint64_t blocks, CapacityFormat format)
{
    return format == FORMAT_DRIVE ? driveCapacity(blocks) : powerOfTwoCapacity(blocks);
}

std::uint64_t wholeBlocks(double blocks)
{
    if (blocks >= static_cast<double>(kMaxBlocks))
        return kMaxBlocks;
    return blocks > 0 ? static_cast<std::uint64_t>(blocks) : 0;
}

} // namespace

CapacityValue powerOfTwoCapacity(std::uint64_t blocks)
{
    for (const CapacityUnit unit : {UNIT_TB, UNIT_GB}) {
        if (blocks > kUnits[unit].blocks)
            return shownAs(Common::format("%.1f", blocksToUnits(blocks, unit)), unit);
    }
    for (const CapacityUnit unit : {UNIT_MB, UNIT_KB}) {
        if (blocks > kUnits[unit].blocks)
            return shownAs(std::to_string(blocks / kUnits[unit].blocks), unit);
    }
    return shownAs("0", UNIT_MB);
}

CapacityValue decimalCapacity(std::uint64_t blocks)
{
    const auto megabytes = static_cast<unsigned long long>(static_cast<double>(blocks) * kBytesPerBlock / 1'000'000);
    if (megabytes < 1000)
        return shownAs(std::to_string(megabytes), UNIT_MB);
    return shownAs(Common::format("%llu.%llu", megabytes / 1000, megabytes % 1000 / 100), UNIT_GB);
}

CapacityValue driveCapacity(std::uint64_t blocks)
{
    return knownDriveCapacity(blocks).value_or(decimalCapacity(blocks));
}

std::string capacityText(std::uint64_t blocks, CapacityFormat format)
{
    return displayCapacity(blocks, format).m_displayText;
}

std::string capacityTextFromBlocks(std::string_view blocks, CapacityFormat format)
{
    return capacityText(parseUInt64(blocks), format);
}

std::string capacityTextFromUnits(double number, CapacityUnit unit, CapacityFormat format)
{
    return capacityText(unitsToBlocks(number, unit, format), format);
}

std::string capacityTextFromUnits(std::string_view number, CapacityUnit unit, CapacityFormat format)
{
    return capacityTextFromUnits(textToDouble(number), unit, format);
}

std::uint64_t unitsToBlocks(double number, CapacityUnit unit, CapacityFormat format)
{
    if (!isFixedUnit(unit))
        return 0;

    const std::uint64_t blocks = wholeBlocks(number * static_cast<double>(kUnits[unit].blocks));
    const bool padded = unit == UNIT_MB && format == FORMAT_POWER_OF_TWO_PADDED;
    return padded ? blocks + std::min(kBlocksPerMebibyte - 1, kMaxBlocks - blocks) : blocks;
}

std::uint64_t unitsToBlocks(std::string_view number, CapacityUnit unit, CapacityFormat format)
{
    return unitsToBlocks(textToDouble(number), unit, format);
}

double blocksToUnits(std::uint64_t blocks, CapacityUnit unit)
{
    if (unit == UNIT_KB)
        blocks -= blocks % kBlocksPerKibibyte;
    return isFixedUnit(unit) ? static_cast<double>(blocks) / static_cast<double>(kUnits[unit].blocks) : 0;
}

double capacityValueFromBlocks(std::uint64_t blocks, CapacityUnit& unit, CapacityFormat format)
{
    if (format != FORMAT_DRIVE && unit != UNIT_AUTO)
        return blocksToUnits(blocks, unit);

    const CapacityValue shown = displayCapacity(blocks, format);
    unit = shown.m_unit;
    return shown.m_number;
}

double capacityValueFromBlocks(std::string_view blocks, CapacityUnit& unit, CapacityFormat format)
{
    return capacityValueFromBlocks(parseUInt64(blocks), unit, format);
}

double convertCapacityUnits(double number, CapacityUnit source, CapacityUnit& target, CapacityFormat format)
{
    return capacityValueFromBlocks(unitsToBlocks(number, source, format), target, format);
}

double convertCapacityUnits(std::string_view number, CapacityUnit source, CapacityUnit& target, CapacityFormat format)
{
    return convertCapacityUnits(textToDouble(number), source, target, format);
}
