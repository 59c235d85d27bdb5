#pragma once

// A small device family, and the "hardware" that its operations discover.

#include "core/association_builder.h"
#include "core/device_class.h"
#include "core/device_factory.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "core/root_device.h"
#include "interface/vocabulary.h"

#include <gmock/gmock.h>

namespace CoreTest {

using namespace Interface::Vocabulary;
using testing::ElementsAre;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

class Root final : public Core::DeviceClass<Root, Core::RootDevice> {
public:
    Root() = default;
    Root(const Root&) = default;

private:
    friend DeviceClass;
    Root& operator=(const Root&) = default;
};

/// Identified by its name alone.
class Node final : public Core::DeviceClass<Node> {
public:
    static constexpr const char* kType = "Node";

    explicit Node(std::string name, const char* type = kType) : m_name(std::move(name))
    {
        SetAttribute(ATTR_NAME_TYPE, type);
    }
    Node(const Node&) = default;

    bool IsSame(const Core::Device* other) const override
    {
        const auto* node = dynamic_cast<const Node*>(other);
        return node && node->m_name == m_name;
    }

private:
    friend DeviceClass;
    Node& operator=(const Node&) = default;

    std::string BuildUniqueId() const override { return m_name; }

    std::string m_name;
};

struct Hardware {
    std::map<std::string, Texts> children;     ///< By the parent's identifier.
    std::map<std::string, std::string> status; ///< A node that has none is "ok".
    std::map<std::string, std::string> partner;
    Texts journal; ///< What the operations did, in order.
    Texts sources; ///< Where each read's reenumeration started, as its context tells.
};

inline Hardware& hardware()
{
    return Core::processState<Hardware>();
}

TERM(DISCOVER);
TERM(READ);
TERM(LINK);
TERM(WRITE);
TERM(PARTNER);

class DiscoverNodes final : public Core::DiscoverOperation<DISCOVER, Root, Node> {
    Core::OperationReturn visit(Root& root) override { return discoverBelow(root); }
    Core::OperationReturn visit(Node& node) override { return discoverBelow(node); }

    static Core::OperationReturn discoverBelow(Core::Device& parent)
    {
        for (const std::string& child : hardware().children[parent.GetUniqueId()])
            parent.AddDevice(std::make_shared<Node>(child));
        return Core::success();
    }
};

class ReadNode final : public Core::TwoPassReadOperation<READ, Node> {
    Core::FilterReturn availability(Node& node) const override
    {
        return Core::available().refuseIf(hardware().status[node.GetUniqueId()] == "mute", "is mute");
    }

    Core::OperationReturn visit(Node& node) override
    {
        hardware().journal.push_back((getContext()->IsBottomUp() ? "up " : "down ") + node.GetUniqueId());
        hardware().sources.push_back(getContext()->GetValue(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID));
        const std::string& status = hardware().status[node.GetUniqueId()];
        node.AddAttribute(ATTR_NAME_STATUS, status.empty() ? "ok" : status);
        return status == "broken" ? Core::failure() : Core::success();
    }
};

class LinkPartners final : public Core::DeviceAssociationOperation<LINK, Node> {
    Core::OperationReturn visit(Node& node) override
    {
        const std::string partner = hardware().partner[node.GetUniqueId()];
        Core::associate<Node>(node, PARTNER, Core::Holder::Both,
                              [&](Node& candidate) { return candidate.GetUniqueId() == partner; });
        return Core::success();
    }
};

/// Sets the status, or with the status "gone" unplugs everything, and reenumerates the parent.
class WriteStatus final : public Core::WriteOperation<WRITE, Node> {
    Core::FilterReturn availability(Node& node) const override
    {
        return Core::available()
            .require(node.HasOperation(READ), "unreadable")
            .require(node.HasAttributeValue(ATTR_NAME_STATUS, "ok"), "not ok", "comment", "advice");
    }

    void describeArguments(Node& node, Core::Capability& root) override
    {
        root.addChoices(ATTR_NAME_STATUS, {"ok"}, {}, node.GetValueFor(ATTR_NAME_STATUS));
    }

    Core::OperationReturn visit(Node& node) override
    {
        if (auto given = requireArguments({ATTR_NAME_STATUS}); !given)
            return given;
        hardware().status[node.GetUniqueId()] = getArgumentValue(ATTR_NAME_STATUS);
        if (isArgument(ATTR_NAME_STATUS, "gone"))
            hardware().children.clear();
        node.GetParent()->Reenumerate();
        return Core::success();
    }
};

template <typename Devices>
Texts idsOf(const Devices& devices)
{
    Texts ids;
    for (const auto& device : devices)
        ids.push_back(device->GetUniqueId());
    return ids;
}

/// The root "MR:0" above a (above a1), b and c, discovered once; a1 and b are partners.
class TreeTest : public testing::Test {
protected:
    TreeTest()
    {
        Core::resetProcessState();
        Core::DeviceFactory::SetRootCreator([]() -> Core::DevicePtr { return std::make_shared<Root>(); });
        Core::registerOperation<Root, DiscoverNodes>(Core::Attach::Now);
        Core::registerOperation<Node, WriteStatus>(Core::Attach::Now);
        Core::registerOperation<Node, DiscoverNodes>(Core::Attach::Now);
        Core::registerOperation<Node, ReadNode>(Core::Attach::Now);
        Core::registerOperation<Node, LinkPartners>(Core::Attach::Now);

        hardware().children = {{"MR:0", {"a", "b", "c"}}, {"a", {"a1"}}};
        hardware().partner = {{"a1", "b"}};
        root = Core::DeviceFactory::GetRoot();
        root->Reenumerate();
        hardware().journal.clear();
        hardware().sources.clear();
    }

    ~TreeTest() override { Core::resetProcessState(); }

    Core::DevicePtr device(std::string_view id) const { return Core::findByUniqueId(root, id); }

    Core::DevicePtr root;
};

} // namespace CoreTest
