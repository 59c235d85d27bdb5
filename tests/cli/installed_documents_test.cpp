// The documents that an installation carries must lead only to what it installs.

#include "tests/support/locations.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

using namespace Testing;

namespace {

namespace fs = std::filesystem;

/// The anchor that a heading gets: lower case, punctuation dropped, spaces as hyphens.
std::string anchorOf(const std::string& heading)
{
    std::string anchor;
    for (const char character : heading) {
        if (std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '_')
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        else if (character == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsIn(const std::string& text)
{
    std::set<std::string> anchors;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t title = line.find_first_not_of('#');
        if (title != 0 && title != std::string::npos && line[title] == ' ')
            anchors.insert(anchorOf(line.substr(title + 1)));
    }
    return anchors;
}

TEST(InstalledDocuments, LinkOnlyToInstalledFilesAndHeadings)
{
    const TemporaryDirectory prefix;
    const std::string install =
        "cmake --install '" + programPath("") + "' --prefix '" + prefix.path() + "' > '" + prefix.path("log") + "'";
    ASSERT_EQ(std::system(install.c_str()), 0) << readFile(prefix.path("log"));

    const std::regex link(R"(\]\(([^)\s]+)\))");
    int links = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix.path())) {
        if (entry.path().extension() != ".md")
            continue;
        const std::string text = readFile(entry.path());
        for (std::sregex_iterator found(text.begin(), text.end(), link), end; found != end; ++found) {
            const std::string target = (*found)[1];
            if (target.find("://") != std::string::npos)
                continue;
            const std::size_t hash = target.find('#');
            const fs::path file = hash == 0 ? entry.path() : entry.path().parent_path() / target.substr(0, hash);
            EXPECT_TRUE(fs::exists(file)) << entry.path() << " links to " << target;
            if (hash != std::string::npos && fs::is_regular_file(file)) {
                EXPECT_TRUE(anchorsIn(readFile(file)).contains(target.substr(hash + 1)))
                    << entry.path() << " links to " << target;
            }
            ++links;
        }
    }
    EXPECT_GT(links, 0);
}

} // namespace
