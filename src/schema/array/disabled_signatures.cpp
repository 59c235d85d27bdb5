#include "schema/array/disabled_signatures.h"

#include "common/sync/signals_held_back.h"
#include "core/change_record.h"
#include "interface/vocabulary.h"

#include <algorithm>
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
        m_hadBootSignature = drive.DisableBootSignature();
        m_gptHeaders = drive.DisableGPTHeaders();
    }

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
};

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
        return result;
    bool restored = true;
    for (const DisabledSignatures& marks : disabled)
        restored &= marks.restore();
    // The marks taken off again, and nothing of the deletion left behind, the drives are as they were.
    if (restored && !result.IsChangeMade())
        beforeMarks.takeBack();
    return result;
}

} // namespace Schema
