// The script reference in docs/ is written for people, but must not fall behind the tool.

#include "common/text.h"
#include "script/errors/error_catalogue.h"
#include "tests/support/command_runner.h"
#include "tests/support/locations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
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

/// Whether a table row of the reference names `keyword`, in any case.
bool listsKeyword(const std::string& reference, const std::string& keyword)
{
    return ToUpper(reference).find("| `" + ToUpper(keyword) + "=` |") != std::string::npos;
}

/// The keywords of a capture: of its statements, of the settings that it writes as comments, and its element names.
std::set<std::string> keywordsIn(const std::string& capture)
{
    const std::regex keyword(R"((?:^;? ?([A-Za-z_]+)=)|(?:<([A-Za-z_]+)[ >]))", std::regex::multiline);
    std::set<std::string> keywords;
    for (std::sregex_iterator found(capture.begin(), capture.end(), keyword), end; found != end; ++found)
        keywords.insert((*found)[1].matched ? (*found)[1] : (*found)[2]);
    return keywords;
}

/// A user who reads a capture looks each keyword up in the reference, the port sections of a mixed-mode controller
/// included, although the keyword help leaves those out.
TEST(ScriptReference, NamesEveryKeywordThatACaptureWrites)
{
    const std::string reference = scriptReference();
    for (const char* change :
         {R"({"mixedMode": true})", R"({"driver": "zciss"})", R"({"driver": "aacraid"})", R"({"logicalDrives": []})",
          R"({"cache": {"present": false}})", R"({"hbaMode": true, "logicalDrives": []})"}) {
        SCOPED_TRACE(change);
        nlohmann::json machine = nlohmann::json::parse(example("configured.json"));
        machine["controllers"][0].merge_patch(nlohmann::json::parse(change));
        CommandRunner tool(machine.dump());
        for (const char* form : {"capture.ini", "capture.xml"}) {
            const std::set<std::string> keywords = keywordsIn(tool.capture(form));
            EXPECT_TRUE(keywords.contains("Controller")) << form;
            for (const std::string& keyword : keywords)
                EXPECT_TRUE(listsKeyword(reference, keyword)) << form << ": " << keyword;
        }
    }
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
