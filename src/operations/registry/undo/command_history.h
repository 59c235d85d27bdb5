#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ConfigMod {

/// A change of configuration that has been made and can be taken back. Undoing and redoing must not push a command.
class Command {
public:
    virtual ~Command() = default;

    [[nodiscard]] virtual bool Undo() = 0;
    [[nodiscard]] virtual bool Redo() = 0;

    /// One line that names the change.
    virtual std::string GetDescription() const = 0;
};

/// What can be undone and redone on each controller, by its ATTR_NAME_UNIQUE_ID. Not thread-safe.
class CommandHistory {
public:
    /// Records a change, after which nothing can be redone on that controller.
    void Push(const std::string& controllerId, std::unique_ptr<Command> command);

    /// Forgets what could be undone or redone on that controller.
    void Clear(const std::string& controllerId);

    // False when there is no command, or when it fails. One that fails moves to the other stack all the same.
    [[nodiscard]] bool Undo(const std::string& controllerId);
    [[nodiscard]] bool Redo(const std::string& controllerId);

    std::size_t UndoCount(const std::string& controllerId) const { return count(m_undo, controllerId); }
    std::size_t RedoCount(const std::string& controllerId) const { return count(m_redo, controllerId); }

    /// Of the change that Undo would take back; empty when there is none.
    std::string UndoDescription(const std::string& controllerId) const;

private:
    using Stacks = std::map<std::string, std::vector<std::unique_ptr<Command>>>;

    static std::size_t count(const Stacks& stacks, const std::string& controllerId);

    /// The command that was moved; null when there is none.
    static Command* moveNewest(Stacks& from, Stacks& to, const std::string& controllerId);

    Stacks m_undo;
    Stacks m_redo;
};

/// The history of the process.
CommandHistory& CommandManager();

} // namespace ConfigMod
