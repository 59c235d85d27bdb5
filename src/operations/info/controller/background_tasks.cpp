// When a controller scans the surfaces of its drives, and how often it monitors their performance.
#include "commands/payloads/monitoring.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/identity_flags.h"
#include "operations/info/controller/read_controller_info.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr std::uint16_t kTenthsPerSecond = 10;
constexpr std::uint16_t kAggressiveDelay = 1;

} // namespace

void readSurfaceAnalysisSettings(Controller& controller, const Identity& identity, const SURFACE_STATUS& surface)
{
    removeAttributes(controller,
                     {ATTR_NAME_SURFACE_ANALYSIS_DELAY, ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED,
                      ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT});
    if (kAlternateSurfaceDelay.holdsFor(identity))
        return;

    const std::uint16_t tenths = surface.wSurfaceDelay;
    controller.SetAttribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, tenths);
    controller.SetAttribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY, tenths / kTenthsPerSecond);
    controller.SetFlag(ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE, tenths == kAggressiveDelay);

    const bool scansInParallel = surface.dwFixedStructureLength > offsetof(SURFACE_STATUS, bCurrentParallelScanLimit) &&
                                 surface.bMaxParallelScanLimit > 1;
    controller.SetFlag(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, scansInParallel);
    if (scansInParallel) {
        controller.SetAttribute(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, surface.bCurrentParallelScanLimit);
        controller.SetAttribute(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, surface.bMaxParallelScanLimit);
    }
}

void readMNPStatus(Controller& controller, const Identity& identity, const MNP_STATUS& status)
{
    // The firmware's value means nothing until a logical drive exists.
    const std::uint16_t minutes =
        configuredLogicalDrives(identity) != 0 ? status.wMNPDelay.value() : ReadArrayControllerInfo::MNP_DEFAULT;
    controller.SetOrRemove(ATTR_NAME_MNP_DELAY, controller.IsAttributeTrue(ATTR_NAME_VOD_SUPPORTED), minutes);
}

} // namespace Operations::ControllerInfo
