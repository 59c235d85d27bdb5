// The operations that a device offers or refuses, and performing them.

#include "core/device.h"

#include "common/debug_log.h"
#include "common/sync/stop_after_change.h"
#include "core/change_record.h"
#include "core/device_operation.h"
#include "core/operation_trace.h"
#include "interface/vocabulary.h"

namespace Core {

using namespace Interface::Vocabulary;

const OperationList& Device::Operations()
{
    ApplyPendingFilters();
    return m_operations;
}

OperationPtr Device::GetOperation(std::string_view name)
{
    const TreeLock lock(*this);
    for (const OperationPtr& operation : Operations()) {
        if (operation->name() == name)
            return operation;
    }
    return nullptr;
}

const std::list<Device::RefusalPtr>& Device::UnavailableOperations()
{
    ApplyPendingFilters();
    return m_unavailableOperations;
}

Device::RefusalPtr Device::GetUnavailableOperation(std::string_view name)
{
    const TreeLock lock(*this);
    for (const RefusalPtr& refusal : UnavailableOperations()) {
        if (refusal->HasAttributeValue(ATTR_NAME_OPERATION_NAME, name))
            return refusal;
    }
    return nullptr;
}

bool Device::Admits(const DeviceOperation& operation)
{
    FilterReturn verdict = operation.availability(*this);
    if (verdict.IsAvailable())
        return true;

    verdict.AddAttribute(ATTR_NAME_OPERATION_NAME, operation.name());
    m_unavailableOperations.push_back(std::make_shared<AttributeSource>(std::move(verdict)));
    return false;
}

void Device::ApplyWriteFilters(const ReenumeratePredicate& policy)
{
    const TreeLock lock(*this);
    // Cleared first, or a filter that looks up another operation of this device would start all over again.
    if (!std::exchange(m_operationsDirty, false))
        return;

    for (const OperationPtr& operation : Prototypes()) {
        if (operation->kind() != OperationKind::Write || !policy.ShouldFilterWrite(*this, operation->name()))
            continue;
        const std::string_view name = operation->name();
        Common::DebugLog::print(LogMask::kWriteFilters, "Apply filter for operation: %.*s",
                                static_cast<int>(name.size()), name.data());
        if (Admits(*operation)) {
            operation->clearArguments();
            operation->setContext(defaultOperationContext());
            m_operations.push_back(operation);
        }
    }
}

void Device::ApplyPendingFilters()
{
    ApplyWriteFilters(ReenumeratePredicate());
}

void Device::RebuildOperations()
{
    const TreeLock lock(*this);
    if (!m_operationsDirty) {
        OperationList kept;
        std::list<RefusalPtr> keptRefusals;
        for (const OperationPtr& operation : Prototypes()) {
            if (operation->kind() != OperationKind::Read && operation->kind() != OperationKind::Discover)
                continue;
            if (HasOperation(operation->name()))
                kept.push_back(operation);
            else if (RefusalPtr refusal = GetUnavailableOperation(operation->name()))
                keptRefusals.push_back(std::move(refusal));
        }
        m_operations = std::move(kept);
        m_unavailableOperations = std::move(keptRefusals);
        m_operationsDirty = true;
    }
    ApplyPendingFilters();
}

OperationReturn Device::PerformOperation(OperationPtr operation) // NOLINT(performance-unnecessary-value-param)
{
    // Held by value: a reenumeration during the visit may rebuild the list that the caller took it from.
    // The operation may reenumerate, and so take this device out of the list that owns it.
    const DevicePtr keepAlive = GetOwner();
    const TreeLock lock(*this);
    const Common::Stopwatch stopwatch;

    OperationReturn result(ATTR_VALUE_STATUS_DEVICE_DELETED);
    if (!m_deleted) {
        const std::string_view name = operation->name();
        Common::DebugLog::print(LogMask::kPerform, "%s %.*s", "Performing Operation: ", static_cast<int>(name.size()),
                                name.data());
        if (operation->kind() == OperationKind::Write) {
            ChangeRecord::Write write(*this, name);
            result = operation->visit(*this);
            write.finish(result);
            // A signal that waited for this write to end ends the run now that it can say what the write made.
            if (!changesOfThisRun().isChanging())
                Common::Synchronization::StopAfterChange::honour();
        } else {
            result = operation->visit(*this);
        }
    }
    operation->clearArguments();

    signResult(result, *this, operation->name(), stopwatch);
    logResult(result);
    return result;
}

} // namespace Core
