// The parity initialization of a logical drive, and what the surface analysis has found on it.
#include "commands/drive_maps.h"
#include "interface/vocabulary.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"
#include "operations/info/publishing.h"
#include "schema/array/raid_level.h"

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace Operations {
namespace {

using SurfacePayload = Common::copy_ptr<SURFACE_STATUS>;

// A logical drive's entry in the surface analysis statuses.
constexpr std::uint8_t kInitialized = 0x01;
constexpr std::uint8_t kInitializationFailed = 0x02;
constexpr std::uint8_t kInitializationIdle = 0x04;
constexpr std::uint8_t kErrorInPreviousPass = 0x10;
constexpr std::uint8_t kErrorInCurrentPass = 0x20;
constexpr std::uint8_t kInitializingUnmeasured = 0x80;

constexpr Core::Choice kUncorrectedErrors[] = {
    {kErrorInPreviousPass, ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS},
    {kErrorInCurrentPass, ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS},
    {kErrorInPreviousPass | kErrorInCurrentPass, ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES},
};

/// The first row whose bits are all set applies. When none does, the initialization runs and has a percentage.
constexpr Core::Choice kInitializationStatuses[] = {
    {kInitializationFailed, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED},
    {kInitialized | kInitializationIdle, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED},
    {kInitializingUnmeasured, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS},
    {kInitialized, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED},
    {kInitializationIdle, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED},
};

/// A drive whose level is not known, or not stated, counts as one with parity.
bool hasParity(const LogicalDrive& drive)
{
    const Schema::RaidLevel* shape = Schema::findRaidLevel(drive.GetValueFor(ATTR_NAME_RAID));
    return !shape || shape->hasParity();
}

std::optional<std::uint8_t> initializationPercentage(const LogicalDrive& drive, const SurfacePayload& surface)
{
    if (surface->dwFixedStructureLength > offsetof(SURFACE_STATUS, dwOffsetToExtendedInitializationPercentComplete))
        return ParityInitializationPercentages::find(drive, surface, drive.GetDriveNumber());

    // Older firmware tells only of the logical drive that it is working on.
    if (surface->wCurrentVolume == drive.GetDriveNumber())
        return surface->bInitializationPercentageComplete;
    return std::nullopt;
}

void publishParityInitialization(LogicalDrive& drive, const SurfacePayload& surface, std::uint64_t flags)
{
    for (const auto& [bits, status] : kInitializationStatuses) {
        if ((flags & bits) == bits) {
            drive.SetAttribute(ATTR_NAME_PARITY_INITIALIZATION_STATUS, status);
            return;
        }
    }
    drive.SetAttribute(ATTR_NAME_PARITY_INITIALIZATION_STATUS, ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS);
    if (const auto percentage = initializationPercentage(drive, surface))
        drive.SetAttribute(ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, *percentage);
}

template <typename Counters>
void publishCounter(LogicalDrive& drive, const SurfacePayload& surface, const char* name)
{
    if (const auto count = Counters::find(drive, surface, drive.GetDriveNumber()))
        drive.SetAttribute(name, static_cast<std::uint32_t>(*count));
}

} // namespace

void ReadLogicalDriveInfo::readSurfaceStatusAttributes(LogicalDrive& drive, const SurfaceStatus& surface)
{
    removeAttributes(drive, {ATTR_NAME_PARITY_INITIALIZATION_STATUS, ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME,
                             ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED,
                             ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR});
    if (!hasParity(drive) || drive.HasAttributeValue(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED))
        return;

    if (const auto flags = SurfaceAnalysisStatuses::find(drive, surface, drive.GetDriveNumber())) {
        drive.AddAttribute(ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR,
                           Core::valueFor(kUncorrectedErrors, *flags & (kErrorInPreviousPass | kErrorInCurrentPass)));
        publishParityInitialization(drive, surface, *flags);
    }
    publishCounter<SurfacePassTimes>(drive, surface, ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME);
    publishCounter<SurfacePassCounts>(drive, surface, ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT);
    publishCounter<SurfaceBlocksReassigned>(drive, surface, ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED);
}

} // namespace Operations
