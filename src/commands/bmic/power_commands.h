#pragma once

#include "commands/bmic/controller_commands.h"

using GetTotalBoardPower = SenseControllerCommand<GetTotalBoardPowerTrait>;

class GetPowerMode : public SenseControllerCommand<GetPowerModeTrait> {
public:
    GetPowerMode() : SenseControllerCommand(kReportModes) {}

private:
    static constexpr std::uint32_t kReportModes = 1;
};
