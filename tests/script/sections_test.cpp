#include "script/actioneers/sections.h"
#include "tests/script/stand_in_device.h"

#include <gmock/gmock.h>

namespace {

using Testing::CollectedErrors;

CommandType initiatorStatement(CommandType::eCommand kind, std::string value, int line)
{
    return {.m_type = kind, .m_section = CommandType::INITIATOR_TYPE, .m_text = std::move(value), .m_line = line};
}

TEST(Sections, EachInitiatorOpensWithItsWorldWideNameAndTakesOnlyItsOwnStatements)
{
    const CommandType action{.m_type = CommandType::ACTION};
    const CommandType first = initiatorStatement(CommandType::HBA_WW_ID, "A", 2);
    const CommandType name = initiatorStatement(CommandType::CONNECTION_NAME, "one", 3);
    const CommandType second = initiatorStatement(CommandType::HBA_WW_ID, "B", 4);
    const CommandType mode = initiatorStatement(CommandType::HOST_MODE, "m", 5);

    CollectedErrors errors;
    const auto sections = getInitiatorSections({.statements = {&action, &first, &name, &second, &mode}}, errors);
    ASSERT_TRUE(sections);
    ASSERT_EQ(sections->size(), 2U);
    EXPECT_EQ((*sections)[0].firstValue(CommandType::CONNECTION_NAME), "one");
    EXPECT_THAT((*sections)[1].statements, testing::ElementsAre(&second, &mode));
    EXPECT_EQ(errors.summary(), "");

    EXPECT_FALSE(getInitiatorSections({.statements = {&name, &first}}, errors));
    EXPECT_THAT(errors.summary(), testing::StartsWith("3029[ Line Number 3, "));
}

} // namespace
