#include "common/debug_log.h"
#include "common/streams/output_stream.h"
#include "core/debug_xml.h"
#include "core/device_association.h"
#include "core/library.h"
#include "tests/core/test_devices.h"
#include "tests/support/temporary_directory.h"

#include <filesystem>

namespace CoreTest {
namespace {

using testing::HasSubstr;
using Reenumeration = TreeTest;
using Performing = TreeTest;

Texts namesOf(const Core::OperationList& operations)
{
    Texts names;
    for (const Core::OperationPtr& operation : operations)
        names.emplace_back(operation->name());
    return names;
}

Texts stepsOf(const Core::ResultList& results)
{
    Texts steps;
    for (const Core::OperationReturn& result : results)
        steps.push_back(result.GetValueFor(ATTR_NAME_OPERATION_NAME) + ' ' + result.GetValueFor(ATTR_NAME_UNIQUE_ID));
    return steps;
}

struct Deferring : Core::Device::ReenumeratePredicate {
    bool DeferFilters() const override { return true; }
};

TEST_F(Reenumeration, RunsItsPassesInOrderAndAlwaysEndsWithASuccess)
{
    hardware().status = {{"a1", "broken"}};
    const Core::ResultList results = device("a")->Reenumerate();

    EXPECT_THAT(stepsOf(results), ElementsAre("DISCOVER a", "READ a", "DISCOVER a1", "READ a1", "LINK a", "LINK a1",
                                              "READ a1", "READ a", "OPERATION_DEVICE_INTERFACE a"));
    EXPECT_THAT(hardware().journal, ElementsAre("down a", "down a1", "up a1", "up a"));
    EXPECT_THAT(hardware().sources, ElementsAre("a", "a", "a", "a"));
    EXPECT_FALSE(std::next(results.begin(), 3)->IsSuccess());
    EXPECT_TRUE(results.back().IsSuccess());
    EXPECT_FALSE(results.back().HasAttribute(ATTR_NAME_PERFORM_TIME));
    EXPECT_EQ(device("a")->GetOperation(READ)->getContext(), Core::defaultOperationContext());
    EXPECT_THAT(namesOf(device("a")->Operations()), ElementsAre(DISCOVER, READ, WRITE));
}

TEST_F(Reenumeration, KeepsRediscoveredDevicesAndRemovesTheVanishedOne)
{
    Core::DevicePtr a = device("a");
    const Core::DevicePtr b = device("b");
    const Core::DevicePtr c = device("c");
    const std::weak_ptr<Core::Device> a1 = device("a1");
    const Core::OperationPtr write = a->GetOperation(WRITE);
    b->SetAttribute("note", "stays");

    hardware().children["MR:0"] = {"c", "b"};
    root->Reenumerate();

    EXPECT_THAT(root->Children(), ElementsAre(b, c));
    EXPECT_EQ(b->GetValueFor("note"), "stays");
    EXPECT_FALSE(b->HasAssociation(PARTNER));
    EXPECT_TRUE(a1.expired());
    EXPECT_FALSE(a->IsPresent());

    write->addArgument(ATTR_NAME_STATUS, "written");
    const Core::OperationReturn result = a->PerformOperation(write);
    EXPECT_EQ(result.GetStatus(), ATTR_VALUE_STATUS_DEVICE_DELETED);
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_UNIQUE_ID), "a");
    EXPECT_EQ(hardware().status["a"], "");
    EXPECT_THAT(write->arguments(), IsEmpty());
    EXPECT_THAT(stepsOf(a->Refresh()), ElementsAre("OPERATION_DEVICE_INTERFACE a"));
}

TEST_F(Reenumeration, RefreshReadsOneDeviceAndResetRunsNothing)
{
    const Core::DevicePtr a = device("a");
    hardware().children.clear();
    EXPECT_THAT(stepsOf(a->Refresh()), ElementsAre("READ a", "LINK a", "READ a", "OPERATION_DEVICE_INTERFACE a"));
    EXPECT_THAT(idsOf(a->Children()), ElementsAre("a1"));

    EXPECT_THAT(stepsOf(a->Reset()), ElementsAre("OPERATION_DEVICE_INTERFACE a"));
    EXPECT_THAT(a->Children(), IsEmpty());
    EXPECT_THAT(namesOf(a->Operations()), ElementsAre(DISCOVER, READ));
    EXPECT_THAT(a->UnavailableOperations(), IsEmpty());
}

TEST_F(Reenumeration, RemovedDevicesThatListEachOtherAreReleased)
{
    struct Shallow : Core::Device::ReenumeratePredicate {
        bool ShouldDescend(const Core::Device&, Pass) const override { return false; }
    };
    const std::weak_ptr<Core::Device> b = device("b");
    hardware().children.clear();
    root->Reenumerate(Shallow());
    EXPECT_TRUE(b.expired());
}

TEST_F(Reenumeration, ARefusedOperationIsListedWithItsReasonsAndNotPerformed)
{
    hardware().status = {{"b", "failed"}, {"c", "mute"}};
    root->Reenumerate();

    EXPECT_THAT(hardware().journal, testing::Not(testing::Contains(testing::EndsWith(" c"))));
    EXPECT_THAT(namesOf(device("c")->Operations()), ElementsAre(DISCOVER));
    EXPECT_EQ(device("c")->GetUnavailableOperation(READ)->GetValueFor(ATTR_NAME_UNAVAILABLE_REASON), "is mute");
    EXPECT_EQ(device("b")->GetUnavailableOperation(WRITE)->Attributes(),
              (Core::AttributeStore{{ATTR_NAME_OPERATION_NAME, WRITE},
                                    {ATTR_NAME_UNAVAILABLE_REASON, "not ok"},
                                    {ATTR_NAME_UNAVAILABLE_REASON_COMMENT, "comment"},
                                    {ATTR_NAME_FIX_ADVICE, "advice"}}));

    const Core::OperationReturn result = Core::performByName(*device("b"), WRITE, {{ATTR_NAME_STATUS, "ok"}});
    EXPECT_EQ(result.GetStatus(), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_UNAVAILABLE_REASON), "not ok");
}

TEST_F(Reenumeration, DeferredFiltersJudgeTheStateAtTheFirstLookup)
{
    root->Reenumerate(Deferring());
    const Core::DevicePtr b = device("b");
    b->SetAttribute(ATTR_NAME_STATUS, "failed");
    EXPECT_FALSE(b->HasOperation(WRITE));

    b->SetAttribute(ATTR_NAME_STATUS, "ok");
    EXPECT_FALSE(b->HasOperation(WRITE));
    b->RebuildOperations();
    EXPECT_THAT(namesOf(b->Operations()), ElementsAre(DISCOVER, READ, WRITE));
    EXPECT_THAT(b->UnavailableOperations(), IsEmpty());
}

TEST_F(Reenumeration, SubscribersHearOfEachRunOnce)
{
    const auto listener = std::make_shared<Core::DeviceAssociation>("heard");
    EXPECT_FALSE(Core::Device::Subscribe("another event", listener));
    root->Refresh();
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(Core::Device::Subscribe(ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE, listener));
    device("a")->Reenumerate();
    EXPECT_THAT(idsOf(listener->Devices()), ElementsAre("a"));
}

TEST_F(Performing, AnOperationMayRemoveTheDeviceThatItRunsOn)
{
    Core::Device& onlyInTheTree = *device("c");
    const Core::OperationReturn result = Core::performByName(onlyInTheTree, WRITE, {{ATTR_NAME_STATUS, "gone"}});

    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_UNIQUE_ID), "c");
    EXPECT_THAT(root->Children(), IsEmpty());
}

TEST_F(Performing, AnOperationDoesNotReachAClassThatItHasNoVisitFor)
{
    EXPECT_EQ(root->PerformOperation(device("a")->GetOperation(WRITE)).GetStatus(),
              ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

TEST_F(Performing, AFailureIsLoggedWithItsAttributes)
{
    const auto log = std::make_shared<Common::OutputStreamToBuffer>();
    Common::DebugLog::addSink(1, log);
    const Core::OperationReturn result = Core::performByName(*device("a"), WRITE);
    Common::DebugLog::clearSinks();

    EXPECT_EQ(result.GetStatus(), ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_THAT(log->getBuffer(), HasSubstr("Performing Operation:  WRITE\n"));
    EXPECT_THAT(log->getBuffer(), HasSubstr("ATTR_NAME_ARGUMENT_NAME = ATTR_NAME_STATUS\n"));
}

TEST(OperationRegistry, ADeclaredOperationIsOfferedOnceItIsEnabled)
{
    Core::resetProcessState();
    const Core::OperationList& offered = DeviceOperationRegistry<Node>::instance().Prototypes();
    Core::registerOperation<Node, WriteStatus>(Core::Attach::WhenEnabled);
    Core::registerOperation<Node, WriteStatus>(Core::Attach::Now);
    Core::registerOperation<Node, ReadNode>(Core::Attach::Now);
    Core::registerOperation<Root, DiscoverNodes>(Core::Attach::Now);
    RegisterOperationCreator("unbound", std::make_shared<DeviceOperationCreator<ReadNode>>(), true);
    RegisterDeviceTypeName(Node::kType, DeviceOperationRegistry<Root>::instance());
    EXPECT_THAT(namesOf(offered), ElementsAre(READ));

    EXPECT_FALSE(EnableOperationForDeviceType(Node::kType, DISCOVER));
    EXPECT_FALSE(EnableOperationForDeviceType("unbound", READ));
    for (const char* name : {WRITE, WRITE, READ})
        EXPECT_TRUE(EnableOperationForDeviceType(Node::kType, name));
    EXPECT_THAT(namesOf(offered), ElementsAre(READ, WRITE));
}

using DebugXml = TreeTest;

TEST_F(DebugXml, WritesEverythingAboutADeviceOnOneLine)
{
    const Core::DevicePtr b = device("b");
    b->SetAttribute("raw", "<\"&");
    const auto dump = [&] {
        const auto out = std::make_shared<Common::OutputStreamToBuffer>();
        EXPECT_TRUE(VisitorDebugXML(out).visit(*b).IsSuccess());
        return out->getBuffer();
    };

    EXPECT_EQ(dump(), R"(<Node><Attribute ATTR_NAME_STATUS="ok" /><Attribute ATTR_NAME_TYPE="Node" />)"
                      R"(<Attribute ATTR_NAME_UNIQUE_ID="b" /><Attribute raw="<"&" />)"
                      R"(<Operation Name="DISCOVER"></Operation><Operation Name="READ"></Operation>)"
                      R"(<Operation Name="WRITE"><ATTR_NAME_CAPABILITY><ATTR_NAME_CAPABILITY_CLASS)"
                      R"( ATTR_NAME_ACTION="ATTR_VALUE_ACTION_ABSOLUTE" ATTR_NAME_ATTRIBUTE_NAME="ATTR_NAME_STATUS")"
                      R"( ATTR_NAME_CARDINALITY="ATTR_VALUE_CARDINALITY_SINGLE")"
                      R"( ATTR_NAME_INSTANCE_RANGE="ATTR_VALUE_INSTANCE_RANGE_CLOSED")"
                      R"( ATTR_NAME_INSTANCE_TYPE="ATTR_VALUE_INSTANCE_TYPE_STRING"><ATTR_NAME_CAPABILITY_INSTANCE)"
                      R"( ATTR_NAME_CURRENT_VALUE="ATTR_VALUE_CURRENT_VALUE_TRUE" ATTR_NAME_STATUS="ok">)"
                      R"(</ATTR_NAME_CAPABILITY_INSTANCE></ATTR_NAME_CAPABILITY_CLASS></ATTR_NAME_CAPABILITY>)"
                      R"(</Operation><Association name="PARTNER"><device ATTR_NAME_UNIQUE_ID="a1" /></Association>)"
                      R"(</Node>)");

    hardware().status = {{"b", "mute"}};
    b->Refresh();
    EXPECT_THAT(dump(), HasSubstr(R"(<UnavailableOperation  ATTR_NAME_OPERATION_NAME="READ")"
                                  R"( ATTR_NAME_UNAVAILABLE_REASON="is mute"/>)"));
}

TEST_F(DebugXml, TheSwitchHasEveryRunDumpTheTreeOfTheProcess)
{
    const Testing::TemporaryDirectory directory;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.path());
    const Core::DevicePtr clone = root->CloneTree();
    clone->Refresh();
    EXPECT_FALSE(directory.exists("application.exe.xml"));

    // Without a root yet, the first run must have one made, outside the lock that it is about to take.
    Core::resetProcessState();
    Interface::KYTEMod::Initialize(true, true);
    Interface::KYTEMod::Initialize(false, false);
    const Core::ResultList results = clone->Refresh();
    std::filesystem::current_path(previous);

    EXPECT_EQ(directory.read("application.exe.xml"),
              R"(<ATTR_VALUE_TYPE_MOD_ROOT><Attribute ATTR_NAME_KYTEMOD_VERSION="8.4.13.0" />)"
              R"(<Attribute ATTR_NAME_TYPE="ATTR_VALUE_TYPE_MOD_ROOT" /><Attribute ATTR_NAME_UNIQUE_ID="MR:0" />)"
              R"(</ATTR_VALUE_TYPE_MOD_ROOT>)");
    EXPECT_THAT(results.back().GetValueFor(ATTR_NAME_PERFORM_TIME), testing::MatchesRegex("[0-9]+\\.[0-9]{6}"));
}

} // namespace
} // namespace CoreTest
