#include "script/actioneers/sections.h"

#include "script/model/controller.h"

#include <algorithm>

namespace {

using enum CommandType::eCommand;
using enum CommandType::eSectionType;

template <typename Value>
bool isOneOf(Value value, std::initializer_list<Value> values)
{
    return std::ranges::find(values, value) != values.end();
}

std::optional<Sections> cut(const Section& whole, std::initializer_list<CommandType::eSectionType> taken,
                            std::initializer_list<CommandType::eCommand> opening, CError& errors)
{
    Sections sections;
    bool isInOrder = true;
    for (const CommandType* statement : whole.statements) {
        if (!isOneOf(statement->m_section, taken))
            continue;
        if (isOneOf(statement->m_type, opening))
            sections.push_back({.controller = whole.controller});

        if (sections.empty()) {
            reportMisplaced(*statement, errors);
            isInOrder = false;
        } else {
            sections.back().statements.push_back(statement);
        }
    }
    return isInOrder ? std::optional(std::move(sections)) : std::nullopt;
}

} // namespace

const Core::DevicePtr& Section::device() const
{
    return controller->m_device;
}

const CommandType* Section::findStatement(CommandType::eCommand kind) const
{
    const auto found = std::ranges::find(statements, kind, &CommandType::m_type);
    return found == statements.end() ? nullptr : *found;
}

std::string Section::firstValue(CommandType::eCommand kind) const
{
    const CommandType* statement = findStatement(kind);
    return statement ? statement->m_text : "";
}

std::string Section::lastValue(CommandType::eCommand kind) const
{
    const auto found = std::ranges::find(statements.rbegin(), statements.rend(), kind, &CommandType::m_type);
    return found == statements.rend() ? "" : (*found)->m_text;
}

std::optional<Sections> getArraySections(const Section& block, CError& errors)
{
    return cut(block, {ARRAY_TYPE, LOGICAL_DRIVE_TYPE}, {ARRAY, CACHING_ARRAY, ARRAYR0}, errors);
}

std::optional<Sections> getLogicalDriveSections(const Section& array, CError& errors)
{
    return cut(array, {LOGICAL_DRIVE_TYPE}, {LOGICAL_DRIVE, CACHING_LOGICAL_DRIVE}, errors);
}

std::optional<Sections> getPortSections(const Section& block, CError& errors)
{
    return cut(block, {PORT_TYPE}, {PORT}, errors);
}

std::optional<Sections> getInitiatorSections(const Section& block, CError& errors)
{
    return cut(block, {INITIATOR_TYPE}, {HBA_WW_ID}, errors);
}

void reportMisplaced(const CommandType& statement, CError& errors)
{
    errors.addError(CError::CommandOutOfOrder,
                    " Line Number " + std::to_string(statement.m_line) + ", \"" + statement.toString() + "\"");
}
