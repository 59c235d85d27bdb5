#include "script/actioneers/reconfigure/logical_drive_changes.h"

#include "script/support/numbers.h"
#include "script/support/texts.h"

#include <algorithm>

namespace {

using enum CommandType::eCommand;

struct Parameter {
    CommandType::eCommand kind;
    std::string LogicalDriveChanges::*value; ///< Null for a statement that changes nothing.
    const char* warningIfCaching;
};

constexpr char kFixedStripSize[] = ". The Strip Size cannot be changed on a caching volume.";
constexpr char kFixedAccelerator[] = ". Caching state cannot be changed on a caching volume.";

constexpr Parameter kParameters[] = {
    {RAID, &LogicalDriveChanges::raid, ". The RAID level cannot be changed on a caching volume."},
    {NPG, &LogicalDriveChanges::parityGroups, ". The NPG cannot be changed on a caching volume."},
    {SIZE, &LogicalDriveChanges::size, ". The Volume Size cannot be changed on a caching volume."},
    {SIZEBLOCKS, &LogicalDriveChanges::sizeBlocks, ". The SizeBlocks cannot be changed on a caching volume."},
    {SHRINKSIZE, &LogicalDriveChanges::shrinkSize, nullptr},
    {SECTORS, nullptr, ". The Sector Size cannot be changed on a caching volume."},
    {STRIPSIZE, &LogicalDriveChanges::stripeBlocks, kFixedStripSize},
    {STRIPESIZE, &LogicalDriveChanges::stripeBlocks, kFixedStripSize},
    {ARRAY_ACCELERATOR, &LogicalDriveChanges::accelerator, kFixedAccelerator},
    {CACHING, &LogicalDriveChanges::accelerator, kFixedAccelerator},
    {CACHE_WRITE_POLICY, &LogicalDriveChanges::cacheWritePolicy, nullptr},
    {CACHED_DRIVE, nullptr, ". The Cached Volume cannot be changed."},
};

bool isValidSize(const CommandType& statement)
{
    const std::string& text = statement.m_text;
    if (statement.m_type == SIZE && asksForLargestSize(text) && !text.empty())
        return true;
    return isWholeSize(text, statement.m_type == SIZEBLOCKS ? 1 : kBlocksPerMebibyte);
}

/// Nothing after an error that rules the section out.
std::optional<std::string> checkedValue(const CommandType& statement, bool isCaching, CError& errors)
{
    const std::string& text = statement.m_text;
    const auto refuse = [&](CError::errorTypes code, std::string detail = {}) {
        errors.addError(code, std::move(detail));
        return std::optional<std::string>();
    };

    switch (statement.m_type) {
    case RAID:
        return text.empty() ? refuse(CError::InvalidRaid) : text;
    case SIZE:
    case SIZEBLOCKS:
    case SHRINKSIZE:
        if (isValidSize(statement))
            return text;
        return refuse(CError::InvalidSize, ", \"" + std::string(statement.m_keyword) + "=" + text + "\"");
    case STRIPSIZE:
    case STRIPESIZE:
        return stripeSizeToBlocks(text).empty() ? refuse(CError::InvalidStripSize) : stripeSizeToBlocks(text);
    case CACHE_WRITE_POLICY:
    case CACHED_DRIVE:
        if (isCaching)
            return text;
        errors.addError(CError::CachingParametersOnDataVolume);
        return "";
    default:
        return text;
    }
}

/// Of repeated statements the last one counts, and so it is the one named.
void nameStatement(const CommandType& statement, LogicalDriveChanges& changes)
{
    switch (statement.m_type) {
    case SIZE:
    case SIZEBLOCKS:
    case SHRINKSIZE:
        changes.resizing = &statement;
        break;
    case RAID:
    case NPG:
    case STRIPSIZE:
    case STRIPESIZE:
        changes.migrating = &statement;
        break;
    default:
        break;
    }
}

bool readStatement(const CommandType& statement, bool isCaching, LogicalDriveChanges& changes, CError& errors)
{
    const Parameter* parameter = std::ranges::find(kParameters, statement.m_type, &Parameter::kind);
    if (parameter == std::end(kParameters))
        return true;

    const bool asksForDeletion = statement.m_type == SIZE && statement.m_text == "0";
    const bool isFixed = isCaching && parameter->warningIfCaching && !asksForDeletion;
    if (isFixed)
        errors.addLineWarning(CError::ParameterNotModifiable, statement.m_line, parameter->warningIfCaching);

    const std::optional<std::string> value = isFixed ? "" : checkedValue(statement, isCaching, errors);
    if (value && parameter->value)
        changes.*parameter->value = *value;
    if (value && !value->empty())
        nameStatement(statement, changes);
    return value.has_value();
}

bool checkOneSize(const LogicalDriveChanges& changes, CError& errors)
{
    const auto checkPair = [&](const std::string& one, const std::string& other, const std::string& names) {
        if (one.empty() || other.empty())
            return true;
        errors.addError(CError::MultipleSizeParameters, ", " + names + " were both found.");
        return false;
    };

    bool isSound = checkPair(changes.size, changes.sizeBlocks, "SIZE and SIZEBLOCKS");
    isSound &= checkPair(changes.size, changes.shrinkSize, "SIZE and SHRINKSIZE");
    isSound &= checkPair(changes.shrinkSize, changes.sizeBlocks, "SHRINKSIZE and SIZEBLOCKS");
    return isSound;
}

} // namespace

bool LogicalDriveChanges::deletes() const
{
    return isNumber(size) && parseSize(size) == 0;
}

std::optional<LogicalDriveChanges> readLogicalDriveChanges(const Section& section, CError& errors)
{
    const bool isCaching = section.has(CACHING_LOGICAL_DRIVE);
    LogicalDriveChanges changes;
    const bool isRead = std::ranges::all_of(section.statements, [&](const CommandType* statement) {
        return readStatement(*statement, isCaching, changes, errors);
    });
    return checkOneSize(changes, errors) && isRead ? std::optional(std::move(changes)) : std::nullopt;
}
