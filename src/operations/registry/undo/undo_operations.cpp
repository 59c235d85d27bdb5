#include "operations/registry/undo/undo_operations.h"

#include "operations/registry/undo/command_history.h"

namespace Operations {

using namespace Interface::Vocabulary;
using ConfigMod::CommandManager;

namespace {

std::string historyKey(const Schema::ArrayController& controller)
{
    return controller.GetValueFor(ATTR_NAME_UNIQUE_ID);
}

/// These two operations report FAILED where all others report FAILURE.
Core::OperationReturn resultOf(bool succeeded)
{
    return succeeded ? Core::success() : Core::OperationReturn(ATTR_VALUE_STATUS_FAILED);
}

} // namespace

Core::FilterReturn WriteUndo::availability(Schema::ArrayController& controller) const
{
    return Core::available().require(CommandManager().UndoCount(historyKey(controller)) > 0,
                                     ATTR_VALUE_UNAVAILABLE_REASON_NO_UNDOS);
}

void WriteUndo::describeArguments(Schema::ArrayController& controller, Core::Capability& root)
{
    root.addClass(ATTR_NAME_UNDO_COMMAND).addInstance(CommandManager().UndoDescription(historyKey(controller)));
}

Core::OperationReturn WriteUndo::visit(Schema::ArrayController& controller)
{
    return resultOf(CommandManager().Undo(historyKey(controller)));
}

Core::FilterReturn WriteRedo::availability(Schema::ArrayController& controller) const
{
    return Core::available().require(CommandManager().RedoCount(historyKey(controller)) > 0,
                                     ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS);
}

Core::OperationReturn WriteRedo::visit(Schema::ArrayController& controller)
{
    return resultOf(CommandManager().Redo(historyKey(controller)));
}

} // namespace Operations
