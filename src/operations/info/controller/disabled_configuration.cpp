// Why a controller refuses the configuration that it found on its drives.
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

// In each table, and from table to table, the first reason that applies is the one to report.
constexpr Core::Choice kYetMoreCableFlagReasons[] = {
    {1U << 2, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR},
    {1U << 3, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES},
    {1U << 4, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR},
    {1U << 5, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID},
    {1U << 6, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR},
};

constexpr Core::Choice kMoreCableFlagReasons[] = {
    {1U << 6, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED},
    {1U << 3 | 1U << 4, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID},
};

constexpr Core::Choice kCableFlagReasons[] = {
    {1U << 5, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED},
    {1U << 6, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED},
    {1U << 7, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE},
    {1U << 2, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG},
};

// wYetMoreSwappedCableFlags
constexpr std::uint16_t kUnsupportedSasDrives = 1U << 9;
constexpr std::uint16_t kRaid5WithoutCache = 1U << 10;

const char* disabledConfigurationStatus(const Identity& identity)
{
    for (const auto& reasons : {Core::valuesForBits(kYetMoreCableFlagReasons, identity.wYetMoreSwappedCableFlags),
                                Core::valuesForBits(kMoreCableFlagReasons, identity.bMoreSwappedCableFlags),
                                Core::valuesForBits(kCableFlagReasons, identity.bSwappedCableFlags)}) {
        if (!reasons.empty())
            return reasons.front();
    }
    return ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK;
}

} // namespace

void readDisabledConfigurationStatus(Controller& controller, const Identity& identity)
{
    controller.SetFlag(ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES,
                       identity.wYetMoreSwappedCableFlags & kUnsupportedSasDrives);
    if (identity.wYetMoreSwappedCableFlags & kRaid5WithoutCache)
        controller.SetFlag(ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE, true);
    controller.SetAttribute(ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, disabledConfigurationStatus(identity));
}

} // namespace Operations::ControllerInfo
