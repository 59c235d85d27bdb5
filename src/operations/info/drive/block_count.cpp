#include "operations/info/drive/block_count.h"

#include "commands/payloads/logical_drive_flags.h"
#include "commands/payloads/physical_drive.h"
#include "interface/vocabulary.h"
#include "operations/info/controller_features.h"

using namespace Interface::Vocabulary;

namespace Operations {

std::uint64_t blockCount(const Core::Device& device, const PHYSICAL_DRIVE_STATUS& identity)
{
    if (identity.dwTotalBlocks == kSeeExtendedField &&
        controllerHas(device, ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED))
        return identity.qwBIGTotalBlockCount;
    return identity.dwTotalBlocks;
}

} // namespace Operations
