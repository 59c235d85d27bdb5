// Bringing a subtree in line with the hardware.

#include "core/device.h"

#include "common/debug_log.h"
#include "common/sync/mutex.h"
#include "core/debug_xml.h"
#include "core/device_factory.h"
#include "core/device_operation.h"
#include "core/events/device_event_publisher.h"
#include "core/library.h"
#include "core/operation_trace.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"

namespace Core {
namespace {

using namespace Interface::Vocabulary;
using Policy = Device::ReenumeratePredicate;

class RefreshPredicate final : public Policy {
    bool ShouldDiscover(const Device&, std::string_view) const override { return false; }
    bool ShouldDescend(const Device&, Pass) const override { return false; }
    bool ShouldRediscoverChildren(const Device&) const override { return false; }
};

class ResetPredicate final : public Policy {
    bool ShouldCreateAssociations(const Device&, std::string_view) const override { return false; }
    bool ShouldDiscover(const Device&, std::string_view) const override { return false; }
    bool ShouldRead(const Device&, std::string_view) const override { return false; }
    bool ShouldFilterWrite(const Device&, std::string_view) const override { return false; }
};

/// Serialises the runs of all trees, which share their operation objects. Taken before a tree's lock.
Common::Synchronization::ProcessMutex& reenumMutex()
{
    static Common::Synchronization::ProcessMutex mutex;
    return mutex;
}

void trace(const char* milestone)
{
    Common::DebugLog::write(LogMask::kReenumerate, milestone);
}

} // namespace

/// The passes of one run. The caller holds the locks.
class Reenumeration {
public:
    static ResultList DoReenumerate(Device& start, const Policy& policy)
    {
        trace("Reenumerate Start");
        const Common::Stopwatch stopwatch;

        Reenumeration run(policy);
        if (const DevicePtr self = start.GetSelf())
            run.RunPasses(*self);
        if (Interface::KYTEMod::IsDebugXMLFileEnabled())
            writeDebugXMLFile();

        signResult(run.m_results.emplace_back(), start, OPERATION_DEVICE_INTERFACE, stopwatch);
        trace("Reenumerate Complete");
        return std::move(run.m_results);
    }

private:
    explicit Reenumeration(const Policy& policy) : m_policy(policy) {}

    void RunPasses(Device& start)
    {
        m_context->SetValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, start.GetValueFor(ATTR_NAME_UNIQUE_ID));
        DropAssociationsPhase(start);
        trace("Top-Down Reenumerate");
        TopDownReenumerate(start);
        trace("CreateAssociations");
        CreateAssociationsPhase(start);
        trace("Bottom-Up Reenumerate");
        m_context->SetStage(OperationContext::Stage::BottomUp);
        BottomUpReenumerate(start);
        trace("RegisterWriteOperations");
        RegisterWriteOperations(start);
    }

    void Descend(Device& device, void (Reenumeration::*runPass)(Device&), Policy::Pass pass = Policy::Pass::Other)
    {
        if (!m_policy.ShouldDescend(device, pass))
            return;
        for (const DevicePtr& child : device.Children())
            (this->*runPass)(*child);
    }

    void DropAssociationsPhase(Device& device)
    {
        device.RemoveAllAssociations(false);
        Descend(device, &Reenumeration::DropAssociationsPhase, Policy::Pass::DropAssociations);
    }

    void TopDownReenumerate(Device& device)
    {
        if (Common::DebugLog::isEnabled())
            Common::DebugLog::print(LogMask::kReenumerate, "Processing device: %s", device.GetUniqueId().c_str());

        ForgetOperations(device);
        if (m_policy.ShouldRediscoverChildren(device))
            MarkChildren(device);
        DiscoverAndRead(device);
        RemoveMarkedChildren(device);
        Descend(device, &Reenumeration::TopDownReenumerate);
    }

    static void ForgetOperations(Device& device)
    {
        device.m_operations.clear();
        device.m_unavailableOperations.clear();
        // Filters deferred by an earlier run would let a lookup during this one list the write operations twice.
        device.m_operationsDirty = false;
    }

    static void MarkChildren(Device& device)
    {
        for (const DevicePtr& child : device.Children())
            child->SetDeleted(child->m_deleted || child->IsRemovable());
    }

    static void RemoveMarkedChildren(Device& device)
    {
        for (auto child = device.Children().begin(); child != device.Children().end();)
            child = (*child)->m_deleted ? device.RemoveDevice(*child) : std::next(child);
    }

    void DiscoverAndRead(Device& device)
    {
        for (const OperationPtr& operation : device.Prototypes()) {
            const bool reads = operation->kind() == OperationKind::Read;
            if (!(reads || operation->kind() == OperationKind::Discover) || !device.Admits(*operation))
                continue;

            const auto isWanted = reads ? &Policy::ShouldRead : &Policy::ShouldDiscover;
            if ((operation->flags() & Phase::kTopDown) && (m_policy.*isWanted)(device, operation->name()))
                PerformInContext(device, operation);
            device.m_operations.push_back(operation);
        }
    }

    void CreateAssociationsPhase(Device& device)
    {
        CreateAssociations(device);
        Descend(device, &Reenumeration::CreateAssociationsPhase);
    }

    void CreateAssociations(Device& device)
    {
        for (const OperationPtr& operation : device.Prototypes()) {
            if (operation->kind() == OperationKind::Association && (operation->flags() & Phase::kAssociation) &&
                m_policy.ShouldCreateAssociations(device, operation->name()) && device.Admits(*operation))
                m_results.push_back(device.PerformOperation(operation));
        }
    }

    void BottomUpReenumerate(Device& device)
    {
        Descend(device, &Reenumeration::BottomUpReenumerate);
        for (const OperationPtr& operation : device.Prototypes()) {
            if (operation->kind() == OperationKind::Read && operation->availability(device).IsAvailable() &&
                (operation->flags() & Phase::kBottomUp) && m_policy.ShouldRead(device, operation->name()))
                PerformInContext(device, operation);
        }
    }

    void RegisterWriteOperations(Device& device)
    {
        device.m_operationsDirty = true;
        if (!m_policy.DeferFilters())
            device.ApplyWriteFilters(m_policy);
        Descend(device, &Reenumeration::RegisterWriteOperations);
    }

    void PerformInContext(Device& device, const OperationPtr& operation)
    {
        operation->setContext(m_context);
        m_results.push_back(device.PerformOperation(operation));
        operation->setContext(defaultOperationContext());
    }

    const Policy& m_policy;
    const std::shared_ptr<OperationContext> m_context =
        std::make_shared<OperationContext>(OperationContext::Stage::TopDown);
    ResultList m_results;
};

ResultList Device::Reenumerate()
{
    return Reenumerate(Policy());
}

ResultList Device::Reenumerate(const ReenumeratePredicate& policy)
{
    // The dump needs the process's root, and creating that is a run of its own.
    if (Interface::KYTEMod::IsDebugXMLFileEnabled())
        DeviceFactory::GetRoot();

    const Common::Synchronization::ScopedMutexLock oneRunAtATime(reenumMutex());
    const TreeLock lock(*this);
    if (const DevicePtr self = GetSelf())
        processState<DeviceEventPublisher>().Publish(self);
    return Reenumeration::DoReenumerate(*this, policy);
}

ResultList Device::Refresh()
{
    return Reenumerate(RefreshPredicate());
}

ResultList Device::Reset()
{
    return Reenumerate(ResetPredicate());
}

bool Device::Subscribe(std::string_view eventType, const std::shared_ptr<DeviceSubscriber>& subscriber)
{
    if (eventType != ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE)
        return false;
    processState<DeviceEventPublisher>().Subscribe(subscriber);
    return true;
}

} // namespace Core
