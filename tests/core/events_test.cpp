#include "core/events/event_delta.h"
#include "core/events/event_registry.h"
#include "core/events/tree_delta_source.h"
#include "core/library.h"
#include "platform/linux_platform.h"
#include "tests/core/test_devices.h"

#include <condition_variable>

namespace CoreTest {
namespace {

/// Time passes only while somebody sleeps, and sleeping takes none.
class InstantClock final : public LinuxPlatform {
public:
    std::time_t time() override { return static_cast<std::time_t>(m_microseconds / 1'000'000); }

    void sleepMicroseconds(std::uint64_t duration) override
    {
        m_microseconds += duration;
        std::this_thread::yield();
    }

private:
    std::atomic<std::uint64_t> m_microseconds = 0;
};

class Recorder final : public Core::EventSubscriber {
public:
    void AddEvent(const Core::AttributeSource& event) override
    {
        const std::lock_guard lock(m_mutex);
        events.push_back(event);
        lastHeardAt = Platform::current().time();
        m_arrived.notify_all();
    }

    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::seconds(60), [&] { return events.size() >= count; });
    }

    /// Like "NEW_DEVICE a" and "CHANGED_DEVICE a size 1>2".
    Texts summary() const
    {
        constexpr std::string_view kPrefix = "ATTR_VALUE_EVENT_QUALIFIER_";
        Texts lines;
        for (const Core::AttributeSource& event : events) {
            lines.push_back(event.GetValueFor(ATTR_NAME_EVENT_QUALIFIER).substr(kPrefix.size()) + ' ' +
                            event.GetValueFor(ATTR_NAME_UNIQUE_ID));
            if (event.HasAttribute(ATTR_NAME_ATTR_NAME))
                lines.back() += ' ' + event.GetValueFor(ATTR_NAME_ATTR_NAME) + ' ' +
                                event.GetValueFor(ATTR_NAME_OLD_VALUE) + '>' + event.GetValueFor(ATTR_NAME_NEW_VALUE);
        }
        return lines;
    }

    std::vector<Core::AttributeSource> events;
    std::time_t lastHeardAt = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
};

class Events : public TreeTest {
protected:
    static Core::AttributeMap every(const char* milliseconds)
    {
        return {{ATTR_NAME_POLL_INTERVAL_DELAY, milliseconds}};
    }

    InstantClock clock;
    ScopedPlatform installed{clock};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(Events, DifferencesComeParentFirstAndNewcomersLast)
{
    const Core::DevicePtr b = device("b");
    b->SetAttribute("gone", "x");
    b->SetAttribute("retyped", "1");
    const Core::DevicePtr earlier = root->CloneTree();

    hardware().children = {{"MR:0", {"d", "c", "b"}}, {"d", {"d1"}}};
    hardware().status = {{"b", "failed"}};
    root->Reenumerate();
    b->RemoveAttribute("gone");
    b->SetAttribute("retyped", 1);
    b->SetAttribute("added", "y");
    EventDelta(*recorder).DiffDeviceTrees(earlier.get(), root.get());

    EXPECT_THAT(recorder->summary(),
                ElementsAre("DELETED_DEVICE a", "DELETED_DEVICE a1", "CHANGED_DEVICE b ATTR_NAME_STATUS ok>failed",
                            "CHANGED_DEVICE b gone x>", "CHANGED_DEVICE b retyped 1>1", "CHANGED_DEVICE b added >y",
                            "NEW_DEVICE d", "NEW_DEVICE d1"));
    EXPECT_EQ(recorder->events.front().GetValueFor(ATTR_NAME_STATUS), "ok");
    EXPECT_FALSE(recorder->events.at(2).HasAttribute(ATTR_NAME_STATUS));
    EXPECT_FALSE(recorder->events.at(3).HasAttribute(ATTR_NAME_NEW_VALUE));
    EXPECT_THAT(recorder->events.back().GetValueFor(ATTR_NAME_EVENT_TIME_STAMP),
                testing::MatchesRegex("[0-9]{4}(:[0-9]{2}){5}"));
}

TEST_F(Events, ThePollerReportsARemovalOnceAndLeavesTheRealTreeAlone)
{
    Interface::KYTEMod::Initialize(false, false);
    hardware().children["MR:0"] = {"a", "c"};
    auto context = std::make_shared<int>();

    auto subscription = EventSubscription::Create({{EVENT_SOURCE_KYTEMOD_TREE_DELTA, every("1500")}, {"unknown", {}}});
    EXPECT_FALSE(subscription->AcceptsDevice(device("a")));
    EXPECT_FALSE(subscription->AcceptsDevice(nullptr));
    ASSERT_TRUE(subscription->AcceptsDevice(root));
    subscription->Subscribe(root, recorder, context);
    EXPECT_TRUE(recorder->waitFor(1));
    subscription.reset();

    EXPECT_THAT(recorder->summary(), ElementsAre("DELETED_DEVICE b"));
    EXPECT_EQ(recorder->lastHeardAt, 2) << "the wait counts whole seconds";
    EXPECT_THAT(idsOf(root->Children()), ElementsAre("a", "b", "c"));
    EXPECT_EQ(context.use_count(), 1);
}

TEST_F(Events, LaterSubscriptionsCanOnlyLowerTheInterval)
{
    const std::pair<const char*, std::uint32_t> steps[] = {
        {"-1", 4294967295}, {"2500", 2500}, {"1000", 1000}, {"0", 1000}, {"abc", 1000}, {"3000", 1000},
    };
    EventSourceKYTEModTreeDelta source;
    for (const auto& [text, interval] : steps) {
        source.Subscribe(every(text), root, recorder, {});
        EXPECT_EQ(source.GetPollInterval(), interval) << text;
    }
    source.Unsubscribe(root, recorder);
    EXPECT_EQ(recorder.use_count(), 1);
}

TEST_F(Events, ASourceLivesAsLongAsASubscriptionNamesIt)
{
    static int alive = 0;
    struct Counted : Core::EventSource {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    RegisterEventSource("counted", std::make_shared<EventSourceCreator<Counted>>());
    RegisterEventSource("counted", std::make_shared<EventSourceCreator<EventSourceKYTEModTreeDelta>>());
    EXPECT_EQ(FindEventSourceCreator("uncounted"), nullptr);
    {
        const auto made = FindEventSourceCreator("counted")->Create();
        EXPECT_EQ(alive, 1) << "the first creator stays";
    }
    EXPECT_EQ(alive, 0);

    auto first = EventSubscription::Create({{"counted", {}}});
    auto second = EventSubscription::Create({{"counted", {}}});
    EXPECT_FALSE(first->AcceptsDevice(root));
    first.reset();
    EXPECT_EQ(alive, 1);
    second.reset();
    EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace CoreTest
