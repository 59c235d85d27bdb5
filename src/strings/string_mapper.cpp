#include "strings/string_mapper.h"

#include "common/numbers.h"
#include "os/catalogue/controller_catalogue.h"
#include "strings/catalogue/topics.h"

namespace {

using Table = VXZRTCOMMON::StringMapper::Table;

/// Inserted arguments are searched too, so one that names itself would be replaced for ever.
constexpr int kMaxReplacements = 100;

Table gatherRows()
{
    Table table;
    for (const auto topic : DisplayCatalogue::kTopics) {
        for (const DisplayCatalogue::Row& row : topic())
            table.emplace(row.key, row.text);
    }
    for (const Core::SysMod::ControllerModel& model : Core::SysMod::controllerCatalogue())
        table.emplace(model.name, model.marketingName);
    return table;
}

const Table& stringTable()
{
    static const Table table = gatherRows();
    return table;
}

} // namespace

std::string CLIStringMapper::getString(std::string_view key) const
{
    const auto row = stringTable().find(key);
    return std::string(row == end() ? key : row->second);
}

std::string CLIStringMapper::formatString(std::string_view key, const Arguments& arguments) const
{
    std::string text = getString(key);
    int replacements = 0;
    for (std::size_t open = text.find('<'); open != std::string::npos && replacements < kMaxReplacements;
         open = text.find('<', open + 1)) {
        const std::string index = text.substr(open + 1, 1);
        const std::size_t close = text.find('>', open);
        if (Common::isDecimal(index) && close != std::string::npos) {
            text.replace(open, close - open + 1, arguments[StringToUInt8(index)]);
            ++replacements;
        }
    }
    return text;
}

Table::const_iterator CLIStringMapper::begin() const
{
    return stringTable().begin();
}

Table::const_iterator CLIStringMapper::end() const
{
    return stringTable().end();
}

const StringMapperPtr& defaultStringMapper()
{
    static const StringMapperPtr mapper = std::make_shared<CLIStringMapper>();
    return mapper;
}

std::string getDisplayString(std::string_view key)
{
    return defaultStringMapper()->getString(key);
}
