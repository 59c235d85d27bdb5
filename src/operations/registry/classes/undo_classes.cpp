#include "operations/registry/classes/catalogue.h"

#include "operations/registry/undo/undo_operations.h"

namespace Operations {

CreatorList undoClasses()
{
    return {
        creatorOf<WriteUndo>(),
        creatorOf<WriteRedo>(),
    };
}

} // namespace Operations
