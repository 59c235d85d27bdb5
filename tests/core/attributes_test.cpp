#include "core/attribute_composite.h"
#include "core/compound_attribute_value.h"
#include "tests/core/test_devices.h"

namespace CoreTest {
namespace {

TEST(Attributes, AFlagIsReadAtThePositionOfItsChoice)
{
    const struct {
        const char* value;
        bool isTrue;
        bool isFalse;
    } cases[] = {
        {"ATTR_VALUE_NCQ_ENABLED_TRUE", true, false},
        {"ATTR_VALUE_NCQ_ENABLED_FALSE", false, true},
        {"ATTR_VALUE_XYZ_ENABLED_TRUE", true, false},
        {"ATTR_VALUE_NCQ_ENABLED_NOT_TRUE", false, false},
        {"ATTR_VALUE_NCQ_ENABLED_TRUE_X", false, false},
        {"ATTR_VALUE_NCQ_TRUE", false, false},
        {"", false, false},
    };
    for (const auto& [value, isTrue, isFalse] : cases) {
        Core::AttributeSource store;
        store.SetAttribute("ATTR_NAME_NCQ_ENABLED", value);
        EXPECT_EQ(store.IsAttributeTrue("ATTR_NAME_NCQ_ENABLED"), isTrue) << value;
        EXPECT_EQ(store.IsAttributeFalse("ATTR_NAME_NCQ_ENABLED"), isFalse) << value;
    }
}

TEST(Attributes, EmptyFindingsAreNotPublished)
{
    Core::AttributeSource store;
    store.AddAttribute("kept", "old");
    store.AddAttribute("kept", "");
    store.AddList("none", Texts{});
    store.AddList("one", Texts{"only"});
    store.SetAttribute("blank", "");

    EXPECT_EQ(store.GetValueFor("kept"), "old");
    EXPECT_THAT(store.GetList("one"), ElementsAre("only"));
    EXPECT_TRUE(store.HasAttributeValue("blank", ""));
    EXPECT_FALSE(store.HasAttributeValue("none", ""));
    EXPECT_EQ(store.GetAttribute("none").toString(), "");
    EXPECT_EQ(store.Attributes().size(), 3u);
}

TEST(Attributes, AMergeOverwritesEqualNamesKeepsTheOthersAndOutlivesTheNamesItWasGiven)
{
    // Every name is built in a buffer that is freed at once, so a store that kept the caller's text would fail here.
    const auto set = [](Core::AttributeSource& store, char letter, const char* value) {
        store.SetAttribute(std::string("ATTR_NAME_FROM_A_SHORT_LIVED_TEXT_") + letter, value);
    };
    Core::AttributeSource target;
    Core::AttributeSource source;
    for (char letter : {'b', 'd', 'f'})
        set(target, letter, "old");
    for (char letter : {'a', 'b', 'd', 'e', 'g'})
        set(source, letter, "new");

    target.SetAttributes(source);

    std::vector<std::string> texts;
    for (const auto& [name, value] : target.Attributes())
        texts.push_back(std::string(name.substr(name.size() - 1)) + "=" + value.toString());
    EXPECT_THAT(texts, ElementsAre("a=new", "b=new", "d=new", "e=new", "f=old", "g=new"));
}

TEST(Attributes, NumbersAndTablesTranslateBothWays)
{
    constexpr Core::Choice kModes[] = {{1, "low"}, {2, "balanced"}, {4, "fast"}};
    constexpr Core::FlagBit kFlags[] = {{0x1, "ATTR_NAME_A"}, {0x6, "ATTR_NAME_B"}};
    Core::AttributeSource store;
    store.SetFlags(kFlags, 0x4);
    store.AddAttribute("blocks", 7814037168ULL);
    store.AddAttribute("mode", Core::valueFor(kModes, 3));

    EXPECT_EQ(store.GetValueFor("ATTR_NAME_A"), "ATTR_VALUE_A_FALSE");
    EXPECT_EQ(store.GetValueFor("ATTR_NAME_B"), "ATTR_VALUE_B_TRUE");
    EXPECT_EQ(store.GetNumber("blocks"), 7814037168u);
    EXPECT_TRUE(store.HasAttributeValue("blocks", "7814037168"));
    EXPECT_EQ(store.GetNumber<std::uint16_t>("mode", 512), 512);
    EXPECT_EQ(Core::codeFor(kModes, "fast"), 4u);
    EXPECT_EQ(Core::codeFor(kModes, "other"), std::nullopt);
    EXPECT_THAT(Core::valuesForBits(kModes, 5), ElementsAre(testing::StrEq("low"), testing::StrEq("fast")));
}

TEST(Results, OnlyTheSuccessStatusIsASuccess)
{
    EXPECT_TRUE(Core::success().IsSuccess());
    for (const Core::OperationReturn& result :
         {Core::failure(), Core::notSupported(), Core::invalidArgument("x"), Core::resultList({Core::success()}),
          Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS_X"), Core::OperationReturn("")})
        EXPECT_FALSE(result.IsSuccess()) << result.GetStatus();

    const auto collection = Core::resultList({Core::failure("why")});
    const auto* results = collection.GetAttribute(ATTR_NAME_OPERATION_RETURN_LIST).get<Core::ResultList>();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->front().GetFailureReason(), "why");
}

TEST(Filters, TheFirstRefusalDecidesAndLaterFiltersAreNotApplied)
{
    struct Refusing : Core::Filter {
        Core::FilterReturn Apply(Core::Device&) const override
        {
            ++applied;
            return Core::unavailable("first", "comment");
        }
        mutable int applied = 0;
    } refusing;
    Node node("n");

    const Core::FilterReturn verdict = Core::available()
                                           .require(Core::NullFilter(), node)
                                           .require(refusing, node)
                                           .require(false, "second", "other comment", "advice")
                                           .require(refusing, node);
    EXPECT_FALSE(verdict.IsAvailable());
    EXPECT_EQ(verdict.GetUnavailableReason(), "first");
    EXPECT_EQ(verdict.GetValueFor(ATTR_NAME_UNAVAILABLE_REASON_COMMENT), "comment");
    EXPECT_FALSE(verdict.HasAttribute(ATTR_NAME_FIX_ADVICE));
    EXPECT_EQ(refusing.applied, 1);
}

TEST(CompoundValue, SplitsAndJoinsOnTheDelimiter)
{
    const std::pair<const char*, Texts> cases[] = {
        {"", {}}, {"A", {"A"}}, {"A*-*B*-*", {"A", "B", ""}}, {"A*-**-*A", {"A", "", "A"}}, {"*-*", {"", ""}},
    };
    for (const auto& [text, parts] : cases) {
        const CompoundAttributeValue value(text, CompoundAttributeValue::Duplicates::Allowed);
        EXPECT_EQ(value.Values(), parts) << text;
        EXPECT_EQ(value.ToString(), text);
    }
}

TEST(CompoundValue, ServesAsAnOrderedSet)
{
    CompoundAttributeValue names;
    names.AddAll("B*-*A*-*B*-*C");
    EXPECT_EQ(names.ToString(", "), "B, A, C");
    names.RemoveAll("C*-*D");
    EXPECT_TRUE(names.Equals({"A*-*B", CompoundAttributeValue::Duplicates::Dropped}));
    EXPECT_FALSE(names.Equals({"A*-*C", CompoundAttributeValue::Duplicates::Dropped}));

    names.AddAll(CompoundAttributeValue("D*-*A*-*D", CompoundAttributeValue::Duplicates::Allowed));
    EXPECT_EQ(names.ToString(", "), "B, A, D") << "the other's elements join in their order, once each";
}

TEST(Composite, ACopySharesItsChildrenButNotItsList)
{
    Core::AttributeComposite report("report");
    report.AddComposite("section");
    Core::AttributeComposite copy = report;
    const Core::CompositePtr section = copy.FindChild("section");
    section->AddComposite("member", 5);
    copy.AddComposite(section);

    EXPECT_EQ(report.FindChild("section")->FindChild("member")->second.toString(), "5");
    EXPECT_EQ(report.Children().size(), 1u);
    EXPECT_EQ(*copy.RemoveComposite(section), section);
    EXPECT_EQ(copy.Children().size(), 1u);
}

} // namespace
} // namespace CoreTest
