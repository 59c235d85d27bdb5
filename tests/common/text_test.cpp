#include "common/case_insensitive_string.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"

#include <gmock/gmock.h>

namespace {

using namespace std::string_literals;

TEST(Text, TrimsPaddingAtTheEndsOnly)
{
    EXPECT_EQ(Trim("\0 a\0b\t\r\n\0"s), "a\0b"s);
    EXPECT_EQ(Trim(" \t\0"s), "");
    EXPECT_EQ(ToUpper(Trim("\xA0z\xE9")), "\xA0Z\xE9");
}

TEST(Text, SplitsReplacesAndFormats)
{
    EXPECT_THAT(Common::split("a\r\n\r\nb\r\n", "\r\n"), testing::ElementsAre("a", "", "b", ""));
    EXPECT_EQ(Common::replaceAll("%a%", "%", "%%"), "%%a%%");
    EXPECT_EQ(Common::format("%5000d", 1).size(), 5000u);
}

TEST(Text, CountsAWholeUtf8SequenceAsOneCharacterAndAnyOtherByteAsOne)
{
    const std::pair<std::string, std::size_t> cases[] = {
        {"a", 1},
        {"\xC2\xAD", 2},         // A soft hyphen.
        {"\xE2\x80\x8B", 3},     // A zero-width space.
        {"\xF0\x9F\x94\x91", 4}, // Beyond the basic plane.
        {"\x80", 1},             // A continuation byte alone.
        {"\xE2\x80", 1},         // A sequence cut short.
        {"\xE2\x80z", 1},        // One broken off.
        {"\xC0\xAF", 1},         // Written too long.
        {"\xE0\x80\xAF", 1},     // Written too long.
        {"\xED\xA0\x80", 1},     // A surrogate.
        {"\xF4\x90\x80\x80", 1}, // Past U+10FFFF.
        {"\xFF", 1},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(Common::characterLength(text + "x", 0), length) << text;
}

TEST(Numbers, DecimalReadingStopsAtTheFirstOtherCharacterAndWraps)
{
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"", 0}, {" \t42", 42}, {"+7", 7}, {"12abc", 12}, {"- 5", 0}, {"--5", 0}, {"4294967297", 1}, {"-1", 4294967295},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StringToUInt32(text), value) << text;

    EXPECT_EQ(StringToUInt8("300"), 44);
    EXPECT_EQ(StringToUInt16("65537"), 1);
    EXPECT_EQ(Common::toNumber<int>("-12"), -12);
}

TEST(Numbers, RoundsToTheNearestMultipleOfFive)
{
    for (const auto& [value, rounded] : {std::pair{0, 0}, {12, 10}, {13, 15}, {254, 255}, {255, 255}})
        EXPECT_EQ(RoundToMultipleOfFive(value), rounded);
}

TEST(CaseInsensitiveString, IgnoresCaseExceptInTheSearchForAPlainText)
{
    using Text = Common::CaseInsensitiveString;
    EXPECT_TRUE(Text("Port") == "PORT");
    EXPECT_TRUE(Text("Port") != "Port ");
    EXPECT_TRUE(Text("abc") < "ABD");
    EXPECT_EQ(("ab"s + Text("cb")).find('B'), 1u);
    EXPECT_EQ(Text("abcb").rfind("B"), 3u);
    EXPECT_EQ(Text("abc").find("B"), Text::npos);

    EXPECT_EQ(Text("aXbxc").find("XCz", 2, 1), 3u) << "only the first count characters are sought";
    EXPECT_EQ(Text("xaXbx").rfind("Xq", 3, 1), 2u);
    Text replaced("abcd");
    EXPECT_TRUE(replaced.replace(1, 2, Text("XYZ")) == "aXYZd");
}

} // namespace
