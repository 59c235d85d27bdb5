#include "operations/config/mirror/create_backup.h"
#include "operations/config/mirror/join_array.h"
#include "operations/config/mirror/manage_backup.h"
#include "operations/config/mirror/mirror_array.h"
#include "operations/config/mirror/split_array.h"
#include "operations/registry/classes/catalogue.h"

namespace Operations {

CreatorList mirrorClasses()
{
    return {
        creatorOf<WriteCreateSplitMirrorBackup>(),
        creatorOf<WriteJoinArray>(),
        creatorOf<WriteManageSplitMirrorBackup>(),
        creatorOf<WriteMirrorArray>(),
        creatorOf<WriteSplitArray>(),
    };
}

} // namespace Operations
