#include "core/capability_finder.h"
#include "tests/core/test_devices.h"

namespace CoreTest {
namespace {

using Completion = Core::DeviceOperation::Completion;

/// RAID 0 or 5 (the default), each with its own stripe sizes; and one class of each other action.
class CreateVolume final : public Core::WriteOperation<WRITE> {
public:
    Texts argumentTexts() const
    {
        Texts texts;
        for (const Argument& argument : arguments()) {
            const char* sign = argument.action == ABSOLUTE ? "=" : argument.action == RELATIVE_ADD ? "+" : "-";
            texts.push_back(argument.name + sign + argument.value.toString());
        }
        return texts;
    }

private:
    void describeArguments(Core::Device&, Core::Capability& root) override
    {
        Core::Capability& levels = root.addClass("raid");
        levels.addInstance("0").addChoices("stripe", {"16", "32"});
        levels.addInstance("5", Core::kDefault).addChoices("stripe", {"64", "128"}, "128");

        Core::Capability& spares = root.addClass("spare", {.action = Core::Action::Relative});
        spares.addInstance("x", Core::kDefault);
        spares.addInstance("y");

        Core::Capability& group = root.addClass("group", {.action = Core::Action::None});
        group.addInstance("unused").addChoices("never", {"1"}, "1");
        group.addInstance("used", Core::kDefault)
            .addRange("size", Core::InstanceType::Block, 1, 9)
            .addInstance(9, Core::kDefault);
    }
};

TEST(Arguments, AreCompletedAlongTheChosenBranches)
{
    const struct {
        Core::DeviceOperation::ArgumentList given;
        Completion result;
        Texts completed;
    } cases[] = {
        {{}, Completion::Complete, {"raid=5", "stripe=128", "spare+x", "spare-y", "size=9"}},
        {{{"raid", "0"}, {"spare", "y"}}, Completion::Missing, {"raid=0", "spare=y", "size=9"}},
        {{{"raid", "0"}, {"spare", "z"}}, Completion::BadValue, {"raid=0", "spare=z", "size=9"}},
        {{{"raid", "6"}, {"spare", "x"}}, Completion::BadValue, {"raid=6", "spare=x", "size=9"}},
        {{{"size", 5}, {"spare", "x"}}, Completion::BadValue, {"size=5", "spare=x", "raid=5", "stripe=128"}},
        {{{"stripe", 64}, {"other", "?"}, {"spare", "x"}},
         Completion::Complete,
         {"stripe=64", "other=?", "spare=x", "raid=5", "size=9"}},
    };
    Node node("n");
    for (const auto& [given, result, completed] : cases) {
        CreateVolume operation;
        for (const auto& argument : given)
            operation.addArgument(argument);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(operation.completeArguments(node), result) << completed.front();
            EXPECT_EQ(operation.argumentTexts(), completed);
        }
    }
}

TEST(Arguments, ARepeatedOneMovesToTheEnd)
{
    CreateVolume operation;
    operation.addArgument("drive", "1");
    operation.addArgument("drive", "2");
    operation.addArgument("drive", "1");
    operation.addArgument("drive", "1", CreateVolume::RELATIVE_ADD);
    operation.removeArgument({"drive", "2", CreateVolume::REMOVE});

    EXPECT_THAT(operation.argumentTexts(), ElementsAre("drive=2", "drive=1", "drive+1"));
    EXPECT_EQ(operation.getArgumentNumber("drive"), 2u);
    EXPECT_THAT(operation.getArgumentValues("drive", CreateVolume::ABSOLUTE), ElementsAre("2", "1"));
    EXPECT_FALSE(operation.isArgument("absent", ""));
}

TEST(Capabilities, AnInstanceDisplacesTheOneWithItsValue)
{
    Core::Capability root;
    Core::Capability& levels = root.addChoices(ATTR_NAME_RAID, {"0", "5"}, "0", "5");
    const Core::CapabilityPtr before = Core::Capability::Clone(root);
    const Core::Capability& replacement = levels.addInstance(0);

    EXPECT_THAT(levels.instanceValues(), ElementsAre("5", "0"));
    EXPECT_EQ(levels.defaultInstance(), nullptr);
    EXPECT_EQ(replacement.Attributes(), (Core::AttributeStore{{ATTR_NAME_RAID, "0"}}));
    EXPECT_THAT(before->findClass(ATTR_NAME_RAID)->instanceValues(), ElementsAre("0", "5"));

    levels.defaultToLastInstance();
    EXPECT_EQ(levels.defaultInstance()->value(), "0");
    EXPECT_EQ(levels.currentInstance()->value(), "5");

    levels.RemoveCapability(levels.Children().front());
    levels.RemoveCapability(before);
    EXPECT_THAT(levels.instanceValues(), ElementsAre("0"));
}

TEST(Capabilities, TheFinderGoesToAnyDepthButNotBelowAMatch)
{
    Node node("n");
    Core::CapabilityFinder finder(CreateVolume().capability(node));
    EXPECT_EQ(finder.FindDescendants().size(), 3u);

    finder.AddAttribute(ATTR_NAME_ATTRIBUTE_NAME, "raid");
    EXPECT_EQ(finder.FindFirst()->argumentName(), "raid");

    finder.AddAttribute(ATTR_NAME_ATTRIBUTE_NAME, "stripe");
    EXPECT_EQ(finder.FindFirst(), nullptr);
    const auto paths = finder.CollectPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].labels, "ROOT|raid|0|stripe");
    EXPECT_EQ(paths[1].labels, "ROOT|raid|5|stripe");
}

} // namespace
} // namespace CoreTest
