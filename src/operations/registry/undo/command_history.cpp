#include "operations/registry/undo/command_history.h"

#include "core/process_state.h"

namespace ConfigMod {

void CommandHistory::Push(const std::string& controllerId, std::unique_ptr<Command> command)
{
    m_undo[controllerId].push_back(std::move(command));
    m_redo.erase(controllerId);
}

void CommandHistory::Clear(const std::string& controllerId)
{
    m_undo.erase(controllerId);
    m_redo.erase(controllerId);
}

bool CommandHistory::Undo(const std::string& controllerId)
{
    Command* command = moveNewest(m_undo, m_redo, controllerId);
    return command && command->Undo();
}

bool CommandHistory::Redo(const std::string& controllerId)
{
    Command* command = moveNewest(m_redo, m_undo, controllerId);
    return command && command->Redo();
}

std::string CommandHistory::UndoDescription(const std::string& controllerId) const
{
    return UndoCount(controllerId) == 0 ? "" : m_undo.at(controllerId).back()->GetDescription();
}

std::size_t CommandHistory::count(const Stacks& stacks, const std::string& controllerId)
{
    const auto found = stacks.find(controllerId);
    return found == stacks.end() ? 0 : found->second.size();
}

Command* CommandHistory::moveNewest(Stacks& from, Stacks& to, const std::string& controllerId)
{
    if (count(from, controllerId) == 0)
        return nullptr;
    auto& source = from.at(controllerId);
    Command* moved = to[controllerId].emplace_back(std::move(source.back())).get();
    source.pop_back();
    return moved;
}

CommandHistory& CommandManager()
{
    return Core::processState<CommandHistory>();
}

} // namespace ConfigMod
