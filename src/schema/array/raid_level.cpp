#include "schema/array/raid_level.h"

#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

using enum FaultTolerance;

// A mirror counts its drives in pairs, a triple mirror in threes; a level with parity groups counts those of one group.
constexpr RaidLevel kRaidLevels[] = {
    {.name = ATTR_VALUE_RAID_0, .faultTolerance = None},
    {.name = ATTR_VALUE_RAID_1, .faultTolerance = Mirror, .copies = 2, .fewestDrives = 2, .mostDrives = 2},
    {.name = ATTR_VALUE_RAID_10, .faultTolerance = Mirror, .copies = 2, .fewestDrives = 4},
    {.name = ATTR_VALUE_RAID_1E, .copies = 2},
    {.name = ATTR_VALUE_RAID_1ADM,
     .faultTolerance = TripleMirror,
     .copies = 3,
     .fewestDrives = 3,
     .mostDrives = 3,
     .statesRedundantDrives = true},
    {.name = ATTR_VALUE_RAID_10ADM,
     .faultTolerance = TripleMirror,
     .copies = 3,
     .fewestDrives = 6,
     .statesRedundantDrives = true},
    {.name = ATTR_VALUE_RAID_4, .faultTolerance = DedicatedParity, .parityDrives = 1, .fewestDrives = 3},
    {.name = ATTR_VALUE_RAID_5, .faultTolerance = Parity, .parityDrives = 1, .fewestDrives = 3},
    {.name = ATTR_VALUE_RAID_50,
     .faultTolerance = Parity,
     .parityDrives = 1,
     .fewestDrives = 3,
     .hasParityGroups = true,
     .statesRedundantDrives = true},
    {.name = ATTR_VALUE_RAID_51, .faultTolerance = MirroredParity, .copies = 2, .parityDrives = 1, .fewestDrives = 6},
    {.name = ATTR_VALUE_RAID_6,
     .faultTolerance = DualParity,
     .parityDrives = 2,
     .fewestDrives = 4,
     .statesRedundantDrives = true},
    {.name = ATTR_VALUE_RAID_60,
     .faultTolerance = DualParity,
     .parityDrives = 2,
     .fewestDrives = 4,
     .hasParityGroups = true,
     .statesRedundantDrives = true},
    {.name = ATTR_VALUE_RAID_61, .faultTolerance = MirroredParity, .copies = 2, .parityDrives = 2, .fewestDrives = 8},
};

} // namespace

const RaidLevel* findRaidLevel(std::string_view name)
{
    const auto* found = std::ranges::find(kRaidLevels, name, &RaidLevel::name);
    return found != std::end(kRaidLevels) ? found : nullptr;
}

} // namespace Schema
