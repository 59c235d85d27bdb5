// The progress of the surface scan.

#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/controller/extended_drivemap_filter.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum DriveKind;
using enum Entry;

constexpr DriveArray kArrays[] = {
    {"pdwInconsistentBlock", kFixedMember, Logical, DWord, Select::Present},
    {"pdwSurfaceAnalysisPassTime", kFixedMember, Logical, DWord, Select::Present},
    {"pdwSurfaceAnalysisPassCount", kFixedMember, Logical, DWord, Select::Present},
    {"pwControllerResets", kFixedMember, Logical, Word, Select::Present},
    {"pdwBlocksReassigned", kFixedMember, Logical, DWord, Select::Present},
    {"pdwBigCurrentBlock", kFixedMember, Physical, DWord, Select::Present},
    {"pdwBigInconsistentBlock", kFixedMember, Logical, DWord, Select::Present},
    {"wExtendedSurfaceAnalysisStatus", "dwOffsetToExtendedSurfaceAnalysisStatus", Logical, Word, Select::None},
    {"dwExtendedSurfaceAnalysisPassTime", "dwOffsetToExtendedSurfaceAnalysisPassTime", Logical, DWord, Select::Present},
    {"dwExtendedSurfaceAnalysisPassCount", "dwOffsetToExtendedSurfaceAnalysisPassCount", Logical, DWord,
     Select::Present},
    {"wExtendedControllerResets", "dwOffsetToExtendedControllerResets", Logical, Word, Select::Present},
    {"dwExtendedBlocksReassigned", "dwOffsetToExtendedBlocksReassigned", Logical, DWord, Select::Present},
    {"qwExtendedInconsistentBlock", "dwOffsetToExtendedInconsistentBlock", Logical, QWord, Select::Present},
    {"qwExtendedCurrentBlock", "dwOffsetToExtendedCurrentBlock", Physical, QWord, Select::Present},
};

/// The oldest array goes by raw drive address, not by device number.
void tieCurrentBlocks(const StructureView& surface, Core::Device& controller, const DriveMap& physicalDrives)
{
    constexpr std::uint16_t kAddresses = 32;

    const Node member = surface.nodeOf("pdwCurrentBlock");
    for (std::uint16_t address = 0; address < kAddresses; ++address) {
        if (physicalDrives.test(deviceNumberFromBusTarget(address, controller)))
            member.addIndex(address, {.association = associationByBusTarget(address, controller)});
    }
}

} // namespace

void dumpSurfaceStatus(Schema::ArrayController& controller, const Node& parent)
{
    const auto surface =
        dumpCommand(SenseControllerCommand<SenseSurfaceStatusTrait>(), controller, "SURFACE_STATUS", parent);
    if (!surface)
        return;

    const KnownDrives drives = presentDrives(controller, controller);
    tieCurrentBlocks(*surface, controller, drives.physical);
    dumpDriveArrays(*surface, kArrays, drives);

    if (FilterExtendedDrivemapController().Apply(controller)) {
        surface->nodeOf("wCurrentVolume")
            .annotate({.association = associationByLogicalDriveNumber(surface->valueOf("wCurrentVolume"))});
    }
}

} // namespace Operations::Diagnostics
