#include "operations/config/mirror/temporary_remirror.h"

#include "commands/payloads/logical_drive_flags.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "operations/config/logical_drive/sizing.h"
#include "operations/config/mirror/configuration.h"
#include "operations/config/mirror/free_numbers.h"
#include "operations/config/mirror/twins.h"
#include "schema/array/logical_drive_codes.h"

#include <algorithm>

namespace Operations {

using namespace Interface::Vocabulary;
using Schema::LogicalDrive;

namespace {

void copySizeAndProperties(const LOGICAL_DRIVE_CONFIG& source, LOGICAL_DRIVE_CONFIG& copy)
{
    copy.qwBigBlocksInLogicalDrive = source.qwBigBlocksInLogicalDrive;
    copy.logicalDriveParamTable = source.logicalDriveParamTable;
    copy.wDistribution = source.wDistribution;
    copy.wOS = source.wOS;
    copy.bConfigModMajorVer = source.bConfigModMajorVer;
    copy.bConfigModMinorVer = source.bConfigModMinorVer;
    copy.bGUIMajorVer = source.bGUIMajorVer;
    copy.bGUIMinorVer = source.bGUIMinorVer;
    copy.bGUIOptions = source.bGUIOptions;
    copy.bLogicalDriveProperty = source.bLogicalDriveProperty;
    copy.bLogicalDriveAlignment = source.bLogicalDriveAlignment;
    std::ranges::copy(source.bScratchPad, copy.bScratchPad);
}

class Remirroring {
public:
    Remirroring(Schema::Array& array, const DriveMap& newDrives)
        : m_array(array), m_newDrives(newDrives), m_allDrives(array.GetDataDriveMap()),
          m_temporaryNumber(FreeLogicalDriveNumbers(array).take())
    {
        m_allDrives |= newDrives;
    }

    Core::OperationReturn mirror(const LogicalDrive& drive);

private:
    Core::OperationReturn createTemporaryDrive(const LOGICAL_DRIVE_CONFIG& source, std::uint64_t dataOffset);
    void describeHiddenRaid0(LOGICAL_DRIVE_CONFIG& config) const;

    Schema::Array& m_array;
    const DriveMap& m_newDrives;
    PhysicalDriveMap m_allDrives;
    std::uint16_t m_temporaryNumber; ///< Each join frees it again.
};

void Remirroring::describeHiddenRaid0(LOGICAL_DRIVE_CONFIG& config) const
{
    config.dwSignature = LogicalDrive::PackedTime(m_temporaryNumber);
    config.wCPCPort = kCPCPort;
    config.wFaultToleranceMode = static_cast<std::uint16_t>(Schema::FaultTolerance::None);
    config.bDataDistributionMode = Schema::kSingleGroupDistribution;
    config.bParityDistributionMode = Schema::kLeftAsymmetric;
    config.bParityShiftFactor = Schema::kEverySixteenStripes;
    config.bDriveTypeMixFlag = 0;
    config.wBlockSize = blockSizeOf(m_array);
    config.bBIOSDisableFlag |= LogicalDriveFlag::kHidden;
    if (const auto controller = findControllerOrHBA(m_array)) {
        config.wPhysicalDrives =
            controller->GetNumber<std::uint16_t>(ATTR_NAME_PHYSICAL_DRIVE_COUNT, config.wPhysicalDrives);
    }
}

Core::OperationReturn Remirroring::createTemporaryDrive(const LOGICAL_DRIVE_CONFIG& source, std::uint64_t dataOffset)
{
    const auto describe = [&](LogicalDrive::Configuration& temporary) {
        if (temporary->wAssignedDrives != 0)
            return false; // The number is in use after all.
        describeHiddenRaid0(*temporary);
        copySizeAndProperties(source, *temporary);
        return assignDataDrives(temporary, m_newDrives, m_array) &&
               LogicalDrive::SetDataOffset(m_array, temporary, dataOffset);
    };
    return editConfiguration<SetLogicalDriveConfigurationTrait>(m_array, m_temporaryNumber, describe);
}

Core::OperationReturn Remirroring::mirror(const LogicalDrive& drive)
{
    LogicalDrive::Configuration source;
    if (auto sensed = senseConfiguration(m_array, drive.GetDriveNumber(), source); !sensed)
        return sensed;
    if (!Join{m_temporaryNumber, m_allDrives}.applyTo(source, m_array))
        return Core::failure();
    if (auto created = createTemporaryDrive(*source, drive.GetNumber(ATTR_NAME_DATA_OFFSET)); !created)
        return created;

    auto joined = sendConfiguration<JoinSplitLogicalDriveTrait>(m_array, drive.GetDriveNumber(), source);
    // The failure of the join is the one to report.
    if (!joined)
        (void)LogicalDrive::DeleteLogicalDriveConfiguration(m_array, m_temporaryNumber);
    return joined;
}

} // namespace

Core::OperationReturn remirrorThroughTemporaryDrives(Schema::Array& array, const DriveMap& newDrives)
{
    Remirroring remirroring(array, newDrives);
    for (const auto& drive : logicalDrivesByOffset(array)) {
        if (auto mirrored = remirroring.mirror(*drive); !mirrored)
            return mirrored;
    }
    return Core::success();
}

} // namespace Operations
