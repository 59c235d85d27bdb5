#pragma once

// Event sources by name, and the subscriptions through which clients use them.

#include "core/events/event_source.h"

class EventSourceCreatorBase {
public:
    virtual ~EventSourceCreatorBase() = default;
    virtual std::shared_ptr<Core::EventSource> Create() const = 0;
};

template <typename Source>
class EventSourceCreator final : public EventSourceCreatorBase {
public:
    std::shared_ptr<Core::EventSource> Create() const override { return std::make_shared<Source>(); }
};

/// The first registration of a name stays.
void RegisterEventSource(std::string_view name, std::shared_ptr<EventSourceCreatorBase> creator);

/// Null for a name that is not registered.
std::shared_ptr<EventSourceCreatorBase> FindEventSourceCreator(std::string_view name);

/// A client's use of some event sources; destroying it unsubscribes everything. All subscriptions that name a source
/// share one object, which lives as long as any of them.
class EventSubscription {
public:
    /// The settings for each source, by its name. Names that are not registered are passed over.
    using SourceSettings = std::map<std::string, Core::AttributeMap>;

    static std::shared_ptr<EventSubscription> Create(const SourceSettings& sources);

    explicit EventSubscription(const SourceSettings& sources);
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription();

    /// Whether any of the sources can watch the device.
    bool AcceptsDevice(const Core::DevicePtr& device) const;

    /// Subscribes to every source that accepts the device.
    void Subscribe(const Core::DevicePtr& device, const Core::EventSubscriberPtr& subscriber,
                   const Core::EventContext& context = {});

private:
    struct SubscribedDevice {
        Core::DevicePtr device;
        Core::EventSubscriberPtr subscriber;
    };

    struct UsedSource {
        std::shared_ptr<Core::EventSource> instance;
        Core::AttributeMap settings;
        std::vector<SubscribedDevice> subscribed;

        /// Null unless the source is one of device events, and accepts the device.
        Core::DeviceEventSource* watcherOf(const Core::DevicePtr& device) const;
    };

    std::vector<UsedSource> m_sources;
};
