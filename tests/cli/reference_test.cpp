// The script reference in docs/ is written for people, but must not fall behind the tool.

#include "common/text.h"
#include "script/errors/error_catalogue.h"
#include "tests/support/command_runner.h"
#include "tests/support/locations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Testing;

namespace {

std::string scriptReference()
{
    std::ifstream file(sourcePath("docs/script-reference.md"));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ScriptReference, NamesEveryKeywordThatTheToolKnows)
{
    const std::string reference = scriptReference();
    const Outcome outcome = CommandRunner().runRealProgram({"-syntax"});
    ASSERT_TRUE(outcome.isClean()) << outcome;

    int keywords = 0;
    for (const std::string& line : Common::split(outcome.output, "\n")) {
        if (line.empty() || line[0] != '\t')
            continue;
        const std::string keyword = line.substr(1, line.find('=') - 1);
        EXPECT_NE(reference.find("| `" + keyword + "=` |"), std::string::npos) << keyword;
        ++keywords;
    }
    EXPECT_GT(keywords, 0);
}

TEST(ScriptReference, GivesEveryErrorCodeWithItsExitStatus)
{
    const std::string reference = scriptReference();
    const std::pair<int, std::string_view> codes[] = {
#define REFERENCE_ROW(code, name, message) {code, message},
        ERROR_CATALOGUE(REFERENCE_ROW)
#undef REFERENCE_ROW
    };
    for (const auto& [code, message] : codes) {
        const std::string row = "| " + std::to_string(code) + " | " + std::to_string(statusOf(code)) + " | ";
        EXPECT_NE(reference.find(row), std::string::npos) << code << " " << message;
    }
}

} // namespace
