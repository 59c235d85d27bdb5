#include "core/change_record.h"

#include "common/sync/stop_after_change.h"
#include "core/device.h"
#include "core/process_state.h"

#include <algorithm>

namespace Core {
namespace {

/// The devices above `device`, the nearest first.
DeviceList ancestorsOf(const Device& device)
{
    DeviceList ancestors;
    for (DevicePtr above = device.GetParent(); above; above = above->GetParent())
        ancestors.push_back(above);
    return ancestors;
}

} // namespace

ChangeRecord::Write::Write(const Device& device, std::string_view operation)
{
    changesOfThisRun().open(device, operation);
}

ChangeRecord::Write::~Write()
{
    if (m_isOpen)
        changesOfThisRun().close(nullptr);
}

void ChangeRecord::Write::finish(const OperationReturn& result)
{
    if (std::exchange(m_isOpen, false))
        changesOfThisRun().close(&result);
}

ChangeRecord::Unchanging::Unchanging(bool applies) : m_applies(applies)
{
    if (!m_applies)
        return;
    ChangeRecord& record = changesOfThisRun();
    const std::lock_guard lock(record.m_mutex);
    ++record.m_unchanging;
}

ChangeRecord::Unchanging::~Unchanging()
{
    if (!m_applies)
        return;
    ChangeRecord& record = changesOfThisRun();
    const std::lock_guard lock(record.m_mutex);
    --record.m_unchanging;
}

ChangeRecord::Checkpoint::Checkpoint()
{
    const ChangeRecord& record = changesOfThisRun();
    const std::lock_guard lock(record.m_mutex);
    m_openWrites = record.m_open.size();
    m_sentData = record.m_open.empty() ? 0 : record.m_open.back().sentData;
    m_changes = record.m_changes.size();
}

void ChangeRecord::Checkpoint::takeBack() const
{
    ChangeRecord& record = changesOfThisRun();
    const std::lock_guard lock(record.m_mutex);
    // Only within the write that was in progress: one that has ended since stands as it was recorded.
    if (record.m_open.size() != m_openWrites || m_openWrites == 0)
        return;
    record.m_open.back().sentData = m_sentData;
    record.m_changes.resize(std::min(record.m_changes.size(), m_changes));
}

void ChangeRecord::noteSending()
{
    const std::lock_guard lock(m_mutex);
    if (!m_open.empty() && m_unchanging == 0)
        Common::Synchronization::StopAfterChange::noteMayChange();
}

void ChangeRecord::noteSentData()
{
    const std::lock_guard lock(m_mutex);
    // Data sent outside a write operation is part of a read.
    if (!m_open.empty() && m_unchanging == 0) {
        ++m_open.back().sentData;
        Common::Synchronization::StopAfterChange::noteMayChange();
    }
}

void ChangeRecord::noteUndone()
{
    const std::lock_guard lock(m_mutex);
    if (m_open.empty())
        return;
    m_open.back().sentData = 0;
    m_changes.resize(m_open.back().firstChange);
}

void ChangeRecord::noteChangeLeft(const Device& device, std::string_view operation)
{
    DeviceList ancestors = ancestorsOf(device);
    const std::lock_guard lock(m_mutex);
    m_changes.push_back({std::string(operation), device.Clone(), std::move(ancestors), success()});
    Common::Synchronization::StopAfterChange::noteMayChange();
}

std::vector<MadeChange> ChangeRecord::changes() const
{
    const std::lock_guard lock(m_mutex);
    return m_changes;
}

bool ChangeRecord::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_changes.empty();
}

bool ChangeRecord::isChanging() const
{
    const std::lock_guard lock(m_mutex);
    return std::ranges::any_of(m_open, [](const OpenWrite& write) { return write.sentData != 0; }) ||
           (!m_open.empty() && m_changes.size() > m_open.front().firstChange);
}

void ChangeRecord::noteLogicalDrivesSoFar(std::span<const std::uint16_t> changed,
                                          std::span<const std::uint16_t> unchanged)
{
    const std::lock_guard lock(m_mutex);
    if (m_open.empty())
        return;
    m_open.back().changedDrives.assign(changed.begin(), changed.end());
    m_open.back().unchangedDrives.assign(unchanged.begin(), unchanged.end());
}

void ChangeRecord::cutShortOpenWrites()
{
    while (!isEmptyOfOpenWrites()) {
        OperationReturn cutShort = failure();
        {
            const std::lock_guard lock(m_mutex);
            nameLogicalDrives(m_open.back().changedDrives, m_open.back().unchangedDrives, cutShort);
        }
        close(&cutShort, /*isCutShort=*/true);
    }
}

bool ChangeRecord::isEmptyOfOpenWrites() const
{
    const std::lock_guard lock(m_mutex);
    return m_open.empty();
}

void ChangeRecord::open(const Device& device, std::string_view operation)
{
    // Copied before the operation, so that a deletion or a renumbering leaves its old name.
    DevicePtr copy = device.Clone();
    DeviceList ancestors = ancestorsOf(device);
    const std::lock_guard lock(m_mutex);
    m_open.push_back({std::string(operation), std::move(copy), std::move(ancestors), m_changes.size()});
}

void ChangeRecord::close(const OperationReturn* result, bool isCutShort)
{
    const std::lock_guard lock(m_mutex);
    if (m_open.empty())
        return;
    OpenWrite write = std::move(m_open.back());
    m_open.pop_back();
    if (!result)
        return;

    const bool madeInnerChanges = m_changes.size() > write.firstChange;
    // A failure of an inner operation that is passed on says that the inner one's change was made, which is recorded.
    const bool saysMade = !result->IsSuccess() && result->IsChangeMade() && !madeInnerChanges;
    const bool madeOwnChange = write.sentData != 0 || saysMade;
    if (result->IsSuccess() && (madeOwnChange || madeInnerChanges)) {
        m_changes.resize(write.firstChange);
        m_changes.push_back({std::move(write.operation), std::move(write.device), std::move(write.ancestors), *result});
    } else if (!result->IsSuccess() && madeOwnChange) {
        m_changes.push_back(
            {std::move(write.operation), std::move(write.device), std::move(write.ancestors), *result, isCutShort});
    }
    if (saysMade)
        Common::Synchronization::StopAfterChange::noteMayChange();
}

ChangeRecord& changesOfThisRun()
{
    return processState<ChangeRecord>();
}

} // namespace Core
