// The controller's power modes and consumption.

#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/bmic/power_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

constexpr BitRow kModes[] = {
    {0, ATTR_VALUE_POWER_MODE_LOW},
    {1, ATTR_VALUE_POWER_MODE_LOW_AUTOMATED},
    {2, ATTR_VALUE_POWER_MODE_PERFORMANT},
};

/// The labels are not mixed up: the word that the firmware calls operational holds the pending mode.
constexpr BitTable kModeWords[] = {
    {"dwPowerModeOperational", "Pending Power Mode", kModes},
    {"dwPowerModeConfigured", "Current Power Mode", kModes},
};

} // namespace

void dumpPowerMode(Schema::ArrayController& controller, const Node& parent)
{
    if (const auto modes = dumpCommand(GetPowerMode(), controller, "GET_POWER_MODE", parent))
        decodeBits(*modes, kModeWords);
}

void dumpTotalBoardPower(Schema::ArrayController& controller, const Node& parent)
{
    const Node structure = parent.addStructure("TOTAL_BOARD_POWER");
    if (controller.HasAttribute(ATTR_NAME_POWER_CONSUMPTION))
        structure.addTextMember("PowerConsumption", controller.GetValueFor(ATTR_NAME_POWER_CONSUMPTION));
}

} // namespace Operations::Diagnostics
