#pragma once

#include "commands/bmic/controller_commands.h"

/// A command on the monitoring statistics of one physical drive.
///
/// `period` is 0 for the statistics since the factory and 1 for those since the last reset; `selector` says which part
/// of them is read or written, or what is reset.
template <typename Base>
class MNPStatisticsCommand : public Base {
public:
    MNPStatisticsCommand(std::uint16_t deviceNumber, std::uint8_t period, std::uint8_t selector) : Base(deviceNumber)
    {
        this->addressPhysicalDrive(deviceNumber, period, selector);
    }
};

using SenseMNPStatistics = MNPStatisticsCommand<SensePhysicalDriveCommand<SenseMNPStatisticsTrait>>;
using SetMNPStatistics = MNPStatisticsCommand<SetPhysicalDriveCommand<SetMNPStatisticsTrait>>;
using ResetMNPStatistics = MNPStatisticsCommand<SetPhysicalDriveCommand<ResetMNPStatisticsTrait>>;
