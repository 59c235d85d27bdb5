#include "os/catalogue/controller_catalogue.h"
#include "strings/catalogue/topics.h"
#include "strings/keys.h"
#include "strings/string_mapper.h"

#include <gmock/gmock.h>

namespace {

TEST(StringMapper, AKeyWithoutARowStandsForItself)
{
    const std::pair<const char*, const char*> cases[] = {
        {"STR_MB", " MB"},
        {"str_mb", "str_mb"},
        {"", ""},
        {"ATTR_NAME_MANAGED_CABLE_PORT7_LENGTH", "Port 8 Length"},
        {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH", "MediumHigh"},
        {"ATTR_VALUE_RAID_51", ""},
        {"ATTR_VALUE_RAID_1ADM", "1adm"},
        {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE", "Array has active spare"},
        {"ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_MISMATCH", "Key Mismatch"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(getDisplayString(key), text) << key;

    const auto& model = Core::SysMod::controllerCatalogue().front();
    EXPECT_EQ(getDisplayString(model.name), model.marketingName);
}

TEST(StringMapper, NoKeyOccursTwice)
{
    std::set<std::string_view> keys;
    for (const auto topic : DisplayCatalogue::kTopics) {
        for (const DisplayCatalogue::Row& row : topic())
            EXPECT_TRUE(keys.insert(row.key).second) << row.key;
    }

    const CLIStringMapper mapper;
    EXPECT_EQ(std::distance(mapper.begin(), mapper.end()), keys.size() + Core::SysMod::controllerCatalogue().size());
}

TEST(StringMapper, FillsPlaceholdersByTheirDigit)
{
    const struct {
        const char* key;
        CLIStringMapper::Arguments arguments;
        const char* text;
    } cases[] = {
        {STR_CONTROLLER_NAME_BLADE_SLOT, {"Ctrl", "2", "3"}, "Ctrl in Blade Bay 2 : Slot 3"},
        {STR_CONTROLLER_NAME_SLOT, {"Ctrl"}, "Ctrl in Slot "},
        {"<12x>-<1y>", {"a", "b"}, "b-b"},
        {"<BR> <0 <", {"a"}, "<BR> <0 <"},
        {"<0a><1b>", {"", "b"}, "<1b>"},
        {"<0a>", {"a<1b>", "b"}, "ab"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(CLIStringMapper().formatString(row.key, row.arguments), row.text) << row.key;
}

TEST(StringMapper, AnArgumentThatNamesItselfDoesNotLoop)
{
    EXPECT_THAT(CLIStringMapper().formatString("<0a>", {"x<0a>"}), testing::EndsWith("x<0a>"));
}

} // namespace
