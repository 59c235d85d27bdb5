#include "schema/array/disabled_signatures.h"

#include "common/sync/signals_held_back.h"
#include "common/text.h"
#include "core/change_record.h"
#include "interface/vocabulary.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Schema {
namespace {

using namespace Interface::Vocabulary;

/// The marks made on one drive, and how to take them back.
class DisabledSignatures {
public:
    /// The drive must outlive this.
    explicit DisabledSignatures(LogicalDrive& drive) : m_drive(&drive)
    {
        if (drive.HasAttributeValue(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) ||
            !drive.IsDataAccessible())
            return;
        const LogicalDrive::DisabledBlocks bootRecord = drive.DisableBootSignature();
        LogicalDrive::DisabledBlocks gptHeaders = drive.DisableGPTHeaders();
        m_hadBootSignature = !bootRecord.blocks.empty();
        m_gptHeaders = std::move(gptHeaders.blocks);
        m_isWhole = bootRecord.isWhole && gptHeaders.isWhole;
    }

    /// Whether the host may still see a signature of the drive's contents: a block could not be read, or a mark's
    /// write reported a failure.
    bool mayStillShow() const { return !m_isWhole; }

    std::uint16_t driveNumber() const { return m_drive->GetDriveNumber(); }

    /// False where a mark is left.
    bool restore() const
    {
        const bool bootRecord = !m_hadBootSignature || m_drive->RestoreBootSignature();
        return m_drive->RestoreGPTHeaders(m_gptHeaders) && bootRecord;
    }

private:
    LogicalDrive* m_drive;
    bool m_hadBootSignature = false;
    LogicalDrive::MarkedBlocks m_gptHeaders;
    bool m_isWhole = true;
};

/// The result of a deletion that was done, with the numbers of the drives whose contents the host may still
/// recognise.
Core::OperationReturn withContentsLeft(Core::OperationReturn result, std::span<const DisabledSignatures> disabled)
{
    std::vector<std::string> numbers;
    for (const DisabledSignatures& marks : disabled) {
        if (marks.mayStillShow())
            numbers.push_back(std::to_string(marks.driveNumber()));
    }
    if (numbers.empty())
        return result;
    return std::move(result).with(ATTR_NAME_OPERATION_CONTENTS_LEFT, Common::join(numbers, ","));
}

} // namespace

Core::OperationReturn deleteWithSignaturesDisabled(std::span<const std::shared_ptr<LogicalDrive>> drives,
                                                   const std::function<Core::OperationReturn()>& deletion)
{
    const Common::Synchronization::SignalsHeldFromFirstChange untilSettled;
    const Core::ChangeRecord::Checkpoint beforeMarks;

    std::vector<DisabledSignatures> disabled;
    disabled.reserve(drives.size());
    for (const auto& drive : drives)
        disabled.emplace_back(*drive);

    Core::OperationReturn result = deletion();
    if (result)
        return withContentsLeft(std::move(result), disabled);
    bool restored = true;
    for (const DisabledSignatures& marks : disabled)
        restored &= marks.restore();
    // The marks taken off again, and nothing of the deletion left behind, the drives are as they were.
    if (restored && !result.IsChangeMade())
        beforeMarks.takeBack();
    return result;
}

} // namespace Schema
