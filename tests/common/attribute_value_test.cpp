#include "common/attribute_value.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using Core::AttributeValue;
using List = Core::AttributeValueList;

TEST(AttributeValue, ReadsAsText)
{
    const std::pair<AttributeValue, std::string> cases[] = {
        {AttributeValue(), ""},
        {AttributeValue::none(), ""},
        {std::uint8_t{65}, "65"},
        {-5, "-5"},
        {UINT64_MAX, "18446744073709551615"},
        {1.5, "1.500000"},
        {Common::Be<std::uint16_t>(258), "258"},
        {AttributeValue::holding<const char*>(nullptr), ""},
        {List{"a", 2, "c"}, "a 2 c"},
        {Core::AttributeMap{{"name", "value"}}, ""},
        {AttributeValue(Core::Attribute("name", "value")), ""},
        {std::shared_ptr<int>(), "0:0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(value.toString(), text);
}

TEST(AttributeValue, AListIsEmptyOnlyWithoutElements)
{
    EXPECT_TRUE(AttributeValue(List{}).isEmpty());
    EXPECT_FALSE(AttributeValue(List(1)).isEmpty());
    EXPECT_TRUE(AttributeValue(Core::AttributeMap{{"name", "value"}}).isEmpty());
    EXPECT_FALSE(AttributeValue(0).isEmpty());
}

TEST(AttributeValue, EqualityNeedsTheSameTypeAndIgnoresTheOrderOfAList)
{
    const struct {
        AttributeValue left, right;
        bool equal;
    } cases[] = {
        {"a", std::string("a"), true},
        {"1", 1, false},
        {std::uint8_t{1}, std::uint16_t{1}, false},
        {AttributeValue::none(), AttributeValue::none(), false},
        {List{"a", "a", "b"}, List{"b", "b", "a"}, true},
        {List{"a", "c"}, List{"a", "b"}, false},
        {List{"a", "a"}, List{"a", "a", "a"}, false},
        {Core::AttributeMap{{"n", 1}}, Core::AttributeMap{{"n", 1}}, true},
        {Core::AttributeMap{{"n", 1}}, Core::AttributeMap{{"n", 2}}, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.left == row.right, row.equal) << "row " << &row - cases;
}

TEST(AttributeValue, CopiesAreDeepAndTypedReadsExact)
{
    AttributeValue original = Core::AttributeMap{{"name", "old"}};
    const AttributeValue copy = original;
    (*original.get<Core::AttributeMap>())["name"] = "new";

    EXPECT_EQ(copy.get<Core::AttributeMap>()->valueOr("name").toString(), "old");
    EXPECT_EQ(copy.get<std::string>(), nullptr);
    EXPECT_NE(AttributeValue().get<std::string>(), nullptr);
}

TEST(AttributeValue, AWipedTextLeavesNoneOfItsBytesBehind)
{
    // Long enough to lie outside the value, short enough to lie within it.
    for (const std::string& secret : {std::string("Off1cer!pw"), std::string(40, 'k')}) {
        AttributeValue value = secret;
        const std::string& held = *value.get<std::string>();
        const char* bytes = held.data();
        value.wipe();
        EXPECT_EQ(value.toString(), "");
        EXPECT_EQ(std::count(bytes, bytes + secret.size(), '\0'), static_cast<std::ptrdiff_t>(secret.size()));
    }
    AttributeValue number = 7;
    number.wipe();
    EXPECT_EQ(number.toString(), "7");
}

TEST(AttributeValue, AMoveTakesTheValueAndLeavesNoHolder)
{
    for (AttributeValue original : {AttributeValue("text"), AttributeValue(7)}) {
        const std::string text = original.toString();
        const AttributeValue moved = std::move(original);
        EXPECT_EQ(moved.toString(), text);
        EXPECT_FALSE(original.hasValue()) << text;
    }
}

} // namespace
