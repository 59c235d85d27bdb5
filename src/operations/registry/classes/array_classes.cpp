#include "operations/config/array/create_array.h"
#include "operations/config/array/delete_array.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList arrayClasses()
{
    return {
        creatorOf<WriteCreateArray>(),
        creatorOf<WriteCreateCachingArray>(),
        creatorOf<WriteDeleteArray>(),
        creatorOf<WriteDeleteArrayDrive>(),
    };
}

} // namespace Operations
