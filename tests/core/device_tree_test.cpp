#include "core/device_association.h"
#include "core/device_sort.h"
#include "tests/core/test_devices.h"

#include <future>

namespace CoreTest {
namespace {

using Core::Direction;
using DeviceTree = TreeTest;

Core::DevicePtr addNode(const Core::DevicePtr& parent, const char* name, const char* type)
{
    auto node = std::make_shared<Node>(name, type);
    parent->AddDevice(node);
    return node;
}

TEST_F(DeviceTree, TheFactoryKeepsOneRootWhoseCopiesAreTheSameDevice)
{
    EXPECT_EQ(Core::DeviceFactory::GetRoot(), root);
    EXPECT_EQ(root->GetValueFor(ATTR_NAME_KYTEMOD_VERSION), "8.4.13.0");
    EXPECT_TRUE(root->IsSame(root->Clone().get()));
    EXPECT_FALSE(root->IsSame(std::make_shared<Root>().get()));
    EXPECT_EQ(root->GetSelf(), root);
    EXPECT_EQ(device("a")->Clone()->GetSelf(), nullptr);
}

TEST_F(DeviceTree, AWalkVisitsChildrenBeforeTheirParent)
{
    struct : Core::VisitorDevice {
        Core::OperationReturn visit(Core::Device& device) override
        {
            ids.push_back(device.GetUniqueId());
            return Core::success();
        }
        Texts ids;
    } visitor;
    root->VisitTree(visitor);
    EXPECT_THAT(visitor.ids, ElementsAre("a1", "a", "b", "c", "MR:0"));
}

TEST_F(DeviceTree, AChildIsOneLevelDownAndKnownAlsoByItsCopy)
{
    EXPECT_TRUE(root->HasChild(*device("a")));
    EXPECT_FALSE(root->HasChild(*device("a1")));
    EXPECT_TRUE(device("a")->HasChild(*device("a1")->Clone()));
    EXPECT_FALSE(device("a1")->HasChild(*device("a")));
}

TEST_F(DeviceTree, ACloneHasTheShapeAndAttributesButNoLinksOrOperations)
{
    const Core::DevicePtr clone = root->CloneTree();
    const Core::DevicePtr a1 = Core::findByUniqueId(clone, "a1");

    EXPECT_THAT(idsOf(Core::descendants<Node>(clone)), ElementsAre("a", "a1", "b", "c"));
    EXPECT_EQ(a1->Attributes(), device("a1")->Attributes());
    EXPECT_EQ(Core::findRoot(a1), clone);
    EXPECT_THAT(a1->Associations(), IsEmpty());
    EXPECT_THAT(a1->Operations(), IsEmpty());
}

TEST_F(DeviceTree, OneLockOfItsOwnGuardsEveryLevelOfAClone)
{
    const Core::DevicePtr clone = root->CloneTree();
    const Core::DevicePtr grandchild = Core::findByUniqueId(clone, "a1");
    std::future<bool> blocked;
    {
        const Core::Device::TreeLock lock(*clone);
        blocked = std::async(std::launch::async, [&] { return grandchild->IsPresent(); });
        EXPECT_TRUE(std::async(std::launch::async, [&] { return root->IsPresent(); }).get());
        EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    }
    EXPECT_TRUE(blocked.get());
}

TEST_F(DeviceTree, ReleasingATreeBreaksItsCyclesAndOrphansWhatIsHeldElsewhere)
{
    Core::DevicePtr clone = root->CloneTree();
    clone->Reenumerate();
    const std::weak_ptr<Core::Device> linked = Core::findByUniqueId(clone, "a1");
    const Core::DevicePtr survivor = Core::findByUniqueId(clone, "c");
    clone.reset();

    EXPECT_TRUE(linked.expired());
    EXPECT_FALSE(survivor->HasParent());
    EXPECT_EQ(findController(survivor), nullptr);
}

TEST_F(DeviceTree, AssociationsListADeviceOnceAndANewOneReplacesTheOld)
{
    const Core::DevicePtr a = device("a");
    const auto isLeaf = [](Node& node) { return node.Children().empty(); };
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(Core::associate<Node>(*a, "mine", Core::Holder::Device, isLeaf), 3);
    EXPECT_EQ(Core::associate<Node>(*a, "theirs", Core::Holder::Candidate, isLeaf), 3);
    EXPECT_EQ(Core::associate<Node>(*a, "ours", Core::Holder::Both, isLeaf), 6);

    EXPECT_THAT(idsOf(Core::associated<Node>(a, "mine")), ElementsAre("a1", "b", "c"));
    EXPECT_THAT(idsOf(Core::associated<Node>(device("c"), "theirs")), ElementsAre("a"));
    EXPECT_FALSE(a->HasAssociation("theirs"));
    EXPECT_FALSE(device("c")->HasAssociation("mine"));

    EXPECT_FALSE(a->AddAssociation(std::make_shared<Core::DeviceAssociation>("mine")));
    EXPECT_FALSE(a->HasAssociation("mine"));
}

TEST_F(DeviceTree, TheFinderCombinesItsCriteria)
{
    hardware().status = {{"b", "failed"}};
    root->Reenumerate();
    const auto below = [&] { return Core::DeviceFinder(root); };

    EXPECT_THAT(idsOf(below().Find(Direction::Down)), ElementsAre("MR:0", "a", "a1", "b", "c"));
    EXPECT_THAT(idsOf(below().Find(Direction::Here)), ElementsAre("MR:0"));
    EXPECT_THAT(idsOf(Core::DeviceFinder(device("a1")).Find(Direction::Up)), ElementsAre("a1", "a", "MR:0"));
    EXPECT_THAT(idsOf(below().AddAssociation(PARTNER).Find(Direction::Down)), ElementsAre("a1", "b"));
    EXPECT_THAT(idsOf(below().AddAssociation(PARTNER).AddOperation(WRITE).Find(Direction::Down)), ElementsAre("a1"));
    EXPECT_THAT(
        idsOf(below().AddType(Node::kType).AddFilter(device("a")->GetOperation(WRITE)->filter()).Find(Direction::Down)),
        ElementsAre("a", "a1", "c"));
    EXPECT_THAT(below().AddAttribute("absent", "").Find(Direction::Down), IsEmpty());
    EXPECT_EQ(Core::descendant<Node>(root, {{ATTR_NAME_STATUS, "failed"}}), device("b"));
    EXPECT_THAT(idsOf(Core::children<Node>(root)), ElementsAre("a", "b", "c"));
}

TEST_F(DeviceTree, ASearchByTypeSeesEveryChangeSinceTheLastOne)
{
    const auto nodes = [&] { return idsOf(Core::findDescendants(root, Node::kType)); };
    ASSERT_THAT(nodes(), ElementsAre("a", "a1", "b", "c"));

    addNode(device("b"), "b1", Node::kType);
    EXPECT_THAT(nodes(), ElementsAre("a", "a1", "b", "b1", "c"));
    device("a1")->SetAttribute(ATTR_NAME_TYPE, "Other");
    EXPECT_THAT(nodes(), ElementsAre("a", "b", "b1", "c"));
    root->RemoveDevice(device("c"));
    EXPECT_THAT(nodes(), ElementsAre("a", "b", "b1"));
    device("b")->RemoveAttribute(ATTR_NAME_TYPE);
    EXPECT_THAT(nodes(), ElementsAre("a", "b1"));
    EXPECT_THAT(Core::findDescendants(root, ""), IsEmpty());
    device("b")->SetAttribute(ATTR_NAME_TYPE, "");
    EXPECT_THAT(idsOf(Core::findDescendants(root, "")), ElementsAre("b"));

    // A reenumeration marks, keeps and removes children; only "b" is reported again, and as a node.
    hardware().children["MR:0"] = {"b"};
    root->Reenumerate();
    EXPECT_THAT(nodes(), ElementsAre("b"));
}

TEST_F(DeviceTree, ASearchByTypeFromAnyDeviceSeesTheChangesBelowIt)
{
    // Each device keeps an index of its own subtree: a change deep down must reach the indexes of all its ancestors,
    // and a change beside a subtree must leave that subtree's searches right.
    const Core::DevicePtr a = device("a");
    const Core::DevicePtr a1 = device("a1");
    const auto nodesBelow = [](const Core::DevicePtr& start) {
        return idsOf(Core::findDescendants(start, Node::kType));
    };
    const auto searchEverywhere = [&] {
        return std::vector<Texts>{nodesBelow(root), nodesBelow(a), nodesBelow(a1), nodesBelow(device("b"))};
    };
    ASSERT_THAT(searchEverywhere(), ElementsAre(ElementsAre("a", "a1", "b", "c"), ElementsAre("a", "a1"),
                                                ElementsAre("a1"), ElementsAre("b")));

    const Core::DevicePtr a11 = addNode(a1, "a11", Node::kType);
    EXPECT_THAT(searchEverywhere(), ElementsAre(ElementsAre("a", "a1", "a11", "b", "c"), ElementsAre("a", "a1", "a11"),
                                                ElementsAre("a1", "a11"), ElementsAre("b")));
    addNode(device("b"), "b1", Node::kType);
    EXPECT_THAT(searchEverywhere(),
                ElementsAre(ElementsAre("a", "a1", "a11", "b", "b1", "c"), ElementsAre("a", "a1", "a11"),
                            ElementsAre("a1", "a11"), ElementsAre("b", "b1")));
    a11->SetAttribute(ATTR_NAME_TYPE, "Other");
    EXPECT_THAT(searchEverywhere(), ElementsAre(ElementsAre("a", "a1", "b", "b1", "c"), ElementsAre("a", "a1"),
                                                ElementsAre("a1"), ElementsAre("b", "b1")));
    a11->SetAttribute(ATTR_NAME_TYPE, Node::kType);
    EXPECT_THAT(nodesBelow(a11), ElementsAre("a11"));
    a->RemoveDevice(a1);
    EXPECT_THAT(searchEverywhere(), ElementsAre(ElementsAre("a", "b", "b1", "c"), ElementsAre("a"), ElementsAre("a1"),
                                                ElementsAre("b", "b1")));

    // A removed subtree is deleted below its top; put back, it is found again, and so is what was below it.
    EXPECT_THAT(nodesBelow(a11), IsEmpty());
    a->AddDevice(a1);
    a1->AddDevice(a11);
    EXPECT_THAT(searchEverywhere(),
                ElementsAre(ElementsAre("a", "a1", "a11", "b", "b1", "c"), ElementsAre("a", "a1", "a11"),
                            ElementsAre("a1", "a11"), ElementsAre("b", "b1")));
    EXPECT_THAT(nodesBelow(a11), ElementsAre("a11"));
}

TEST_F(DeviceTree, OnlyTheDeletedDeviceFinderSeesARemovedDevice)
{
    const Core::DevicePtr a1 = device("a1");
    root->RemoveDevice(device("a"));

    EXPECT_THAT(Core::DeviceFinder(a1).Find(Direction::Down), IsEmpty());
    EXPECT_THAT(Core::DeletedDeviceFinder(a1).Find(Direction::Down), ElementsAre(a1));
    EXPECT_EQ(Core::DeletedDeviceFinder(a1).FindFirst(Direction::Down), nullptr);
}

TEST_F(DeviceTree, AWorkingControllerIsPreferredToAnAdapterAndThatToAFailedOne)
{
    const auto adapter = addNode(root, "adapter", ATTR_VALUE_TYPE_HBA);
    const auto failed = addNode(adapter, "failed", ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
    const auto controller = addNode(root, "controller", ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const auto array = addNode(addNode(controller, "inner", ATTR_VALUE_TYPE_HBA), "array", ATTR_VALUE_TYPE_ARRAY);
    const auto volume = addNode(array, "volume", ATTR_VALUE_TYPE_LOGICAL_DRIVE);

    EXPECT_EQ(findControllerOrHBA(volume), controller);
    EXPECT_EQ(findControllerOrHBA(failed), adapter);
    EXPECT_EQ(findController(failed), failed);
    EXPECT_EQ(findController(adapter), nullptr);
    EXPECT_EQ(findController(root->GetParent()), nullptr);
    EXPECT_THAT(findParentArrays(volume), ElementsAre(array));
    EXPECT_THAT(findLogicalDrives(controller), ElementsAre(volume));
}

TEST(DeviceSort, ComparesWholeSizesAndReversesEqualOnes)
{
    const struct {
        Texts sizes;
        bool descending;
        Texts order;
    } cases[] = {
        {{"7814037168", "3907029168", ""}, false, {"3", "2", "1"}},
        {{"3907029168", "7814037168", "1"}, true, {"2", "1", "3"}},
        {{"5", "5", "5", "5"}, false, {"4", "3", "2", "1"}},
        {{}, false, {}},
    };
    for (const auto& [sizes, descending, order] : cases) {
        Core::DeviceList drives;
        for (const std::string& size : sizes)
            drives.emplace_back(std::make_shared<Node>(std::to_string(drives.size() + 1)))->AddAttribute("size", size);
        sortByAttribute(drives.begin(), drives.end(), {"size", descending});
        EXPECT_EQ(idsOf(drives), order);
    }
}

} // namespace
} // namespace CoreTest
