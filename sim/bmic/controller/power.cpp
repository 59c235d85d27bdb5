// The power mode, which takes effect at the next start.
#include "commands/payloads/controller_settings.h"
#include "sim/bmic/features.h"
#include "sim/firmware/bmic.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint32_t kLow = 1;
constexpr std::uint32_t kLowAutomated = 2;
constexpr std::uint32_t kPerformant = 4;

constexpr std::uint32_t kRebootToSavePower = 0x11;
constexpr std::uint32_t kRebootForPerformance = 0x21;

struct Power {
    static constexpr std::string_view kKey = "power";

    std::uint32_t mode = kPerformant;
    std::optional<std::uint32_t> pendingMode;
    std::uint32_t warnings = 0;
    std::uint32_t consumption = 12;

    std::uint32_t configuredMode() const { return pendingMode.value_or(mode); }

    void describe(Keys& keys)
    {
        keys("mode", mode);
        keys("pendingMode", pendingMode);
        keys("warnings", warnings);
        keys("consumption", consumption);
    }
};

Outcome senseConsumption(BmicRequest& request)
{
    return request.answerWith(TOTAL_BOARD_POWER{request.controller.state<Power>().consumption});
}

Outcome senseMode(BmicRequest& request)
{
    if (!supports(request.controller, Feature::PowerModes))
        return failed(kInvalidOpcode); // Hosts ask without knowing.

    const auto& power = request.controller.state<Power>();
    GET_POWER_MODE answer{power.mode, power.configuredMode(), power.warnings};
    if (power.configuredMode() != power.mode)
        answer.dwWarningMap |= power.configuredMode() < power.mode ? kRebootToSavePower : kRebootForPerformance;
    return request.answerWith(answer);
}

Outcome setMode(BmicRequest& request)
{
    if (!supports(request.controller, Feature::PowerModes))
        return rejected("the controller has no power modes", kInvalidOpcode);

    const std::uint32_t mode = request.payload<SET_POWER_MODE>().dwPowerMode;
    if (mode != kLow && mode != kLowAutomated && mode != kPerformant)
        return rejected("no such power mode");

    auto& power = request.controller.state<Power>();
    power.pendingMode = mode == power.mode ? std::nullopt : std::optional(mode);
    return good();
}

void enterPendingMode(Controller& controller)
{
    auto& power = controller.state<Power>();
    power.mode = power.configuredMode();
    power.pendingMode.reset();
}

const StoredState<Controller, Power> kStored;
const OnRestart kRestart{enterPendingMode};

const BmicCommands kCommands{
    {0xED, Direction::In, senseConsumption},
    {0xEE, Direction::In, senseMode, 0, parameterIs<1>},
    {0xEE, Direction::Out, setMode, sizeof(SET_POWER_MODE), parameterIs<0>},
};

} // namespace
} // namespace Sim
