#include "core/events/event_registry.h"

#include "common/sync/mutex.h"
#include "core/process_state.h"

namespace {

using Common::Synchronization::RecursiveProcessMutex;
using Common::Synchronization::ScopedMutexLock;

struct EventSourceEntry {
    std::shared_ptr<EventSourceCreatorBase> creator;
    std::weak_ptr<Core::EventSource> instance; ///< Owned by the subscriptions that name it.
};

struct EventSources {
    std::map<std::string, EventSourceEntry, std::less<>> byName;
};

/// Held for the whole of every call here, also while a source is called: it comes before the sources' own locks.
RecursiveProcessMutex& GetEventSourceRegistryMutex()
{
    static RecursiveProcessMutex mutex;
    return mutex;
}

EventSourceEntry* findEntry(std::string_view name)
{
    auto& entries = Core::processState<EventSources>().byName;
    const auto found = entries.find(name);
    return found == entries.end() ? nullptr : &found->second;
}

std::shared_ptr<Core::EventSource> shareInstance(EventSourceEntry& entry)
{
    std::shared_ptr<Core::EventSource> instance = entry.instance.lock();
    if (!instance)
        entry.instance = instance = entry.creator->Create();
    return instance;
}

} // namespace

void RegisterEventSource(std::string_view name, std::shared_ptr<EventSourceCreatorBase> creator)
{
    const ScopedMutexLock lock(GetEventSourceRegistryMutex());
    Core::processState<EventSources>().byName.emplace(name, EventSourceEntry{std::move(creator)});
}

std::shared_ptr<EventSourceCreatorBase> FindEventSourceCreator(std::string_view name)
{
    const ScopedMutexLock lock(GetEventSourceRegistryMutex());
    const EventSourceEntry* entry = findEntry(name);
    return entry ? entry->creator : nullptr;
}

std::shared_ptr<EventSubscription> EventSubscription::Create(const SourceSettings& sources)
{
    return std::make_shared<EventSubscription>(sources);
}

EventSubscription::EventSubscription(const SourceSettings& sources)
{
    const ScopedMutexLock lock(GetEventSourceRegistryMutex());
    for (const auto& [name, settings] : sources) {
        if (EventSourceEntry* entry = findEntry(name))
            m_sources.push_back({shareInstance(*entry), settings});
    }
}

EventSubscription::~EventSubscription()
{
    const ScopedMutexLock lock(GetEventSourceRegistryMutex());
    for (const UsedSource& source : m_sources) {
        for (const auto& [device, subscriber] : source.subscribed) {
            if (Core::DeviceEventSource* watcher = source.watcherOf(device))
                watcher->Unsubscribe(device, subscriber);
        }
    }
    m_sources.clear();
}

Core::DeviceEventSource* EventSubscription::UsedSource::watcherOf(const Core::DevicePtr& device) const
{
    auto* watcher = dynamic_cast<Core::DeviceEventSource*>(instance.get());
    return watcher && watcher->AcceptsDevice(device) ? watcher : nullptr;
}

bool EventSubscription::AcceptsDevice(const Core::DevicePtr& device) const
{
    const ScopedMutexLock lock(GetEventSourceRegistryMutex());
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [&](const UsedSource& source) { return source.watcherOf(device) != nullptr; });
}

void EventSubscription::Subscribe(const Core::DevicePtr& device, const Core::EventSubscriberPtr& subscriber,
                                  const Core::EventContext& context)
{
    const ScopedMutexLock lock(GetEventSourceRegistryMutex());
    for (UsedSource& source : m_sources) {
        if (Core::DeviceEventSource* watcher = source.watcherOf(device)) {
            source.subscribed.push_back({device, subscriber});
            watcher->Subscribe(source.settings, device, subscriber, context);
        }
    }
}
