// How large a drive is.
#include "common/numbers.h"
#include "interface/vocabulary.h"
#include "operations/info/drive/block_count.h"
#include "operations/info/drive/drive_reading.h"
#include "operations/info/drive/location_hint.h"
#include "operations/info/drive/marketing_capacity.h"

using namespace Interface::Vocabulary;

namespace Operations::DriveInfo {
namespace {

std::uint32_t nativeBlockSize(const PHYSICAL_DRIVE_STATUS& identity)
{
    const unsigned exponent = identity.bLogicalBlocksPerPhysicalBlock % 32;
    return std::uint32_t{identity.wLogicalBlockSize} << exponent;
}

} // namespace

void publishCapacity(const Reading& reading)
{
    const auto& [drive, controller, identity] = reading;
    drive.AddAttribute(ATTR_NAME_TOTAL_BLOCKS, Common::toString(blockCount(drive, identity)));
    drive.AddAttribute(ATTR_NAME_RIS_BLOCKS, Common::toString(identity.dwReservedBlocks));
    drive.AddAttribute(ATTR_NAME_BLOCK_SIZE, Common::toString(identity.wLogicalBlockSize));
    drive.AddAttribute(ATTR_NAME_MARKETING_BLOCKS, marketingCapacityInSectors(drive));
    drive.AddAttribute(ATTR_NAME_LOCATION_HINT, locationHint(controller, drive));
    drive.AddAttribute(ATTR_NAME_NATIVE_BLOCK_SIZE, Common::toString(nativeBlockSize(identity)));
}

} // namespace Operations::DriveInfo
