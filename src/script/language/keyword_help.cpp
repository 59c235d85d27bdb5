#include "script/language/keyword_table.h"
#include "script/language/script.h"
#include "script/support/texts.h"

#include <cstdio>

namespace {

struct HelpSection {
    const char* heading;
    CommandType::eSectionType section;
};

constexpr HelpSection kHelpSections[] = {
    {"Control Commands\n", CommandType::CONTROL_TYPE},
    {"\nController Commands\n", CommandType::CONTROLLER_TYPE},
    {"\nArray Commands\n", CommandType::ARRAY_TYPE},
    {"\nLogical Drive Commands\n", CommandType::LOGICAL_DRIVE_TYPE},
};

const char* markerOf(CommandType::eValueType type)
{
    if (type == CommandType::OPTION_VALUE)
        return "";
    return type == CommandType::INTEGER_VALUE ? " INTEGER " : " STRING ";
}

std::string syntaxOf(const Keyword& keyword)
{
    std::string line = "\t" + toTitleCase(keyword.name) + "= [ ";
    for (const CommandOptionTypePair& pair : keyword.value.options.m_pairs)
        line += "\"" + std::string(pair.m_option) + "\" ";
    return line + markerOf(keyword.value.type) + "]";
}

} // namespace

void Command::printSyntax()
{
    for (const auto& [heading, section] : kHelpSections) {
        std::puts(heading);
        printSectionSyntax(section);
    }
}

void Command::printSectionSyntax(CommandType::eSectionType section)
{
    for (const Keyword& keyword : keywordTable()) {
        if (keyword.section == section)
            std::puts(syntaxOf(keyword).c_str());
    }
}
