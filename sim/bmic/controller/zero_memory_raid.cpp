// A controller that runs its arrays without cache memory does so from a ROM of its own, and tells the host so, and
// what of the configuration on its drives it then refuses.
#include "commands/payloads/controller_identity.h"
#include "sim/bmic/hooks.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint8_t kRomActive = 1U << 5;        // bActiveROMStatus
constexpr std::uint32_t kUnsupportedMode = 1U << 8; // dwEvenMoreControllerFlags
constexpr unsigned kFirstRefusalBit = 2;            // wYetMoreSwappedCableFlags

/// What the firmware refuses of the configuration that it found, in the order of their bits from the first.
enum class Refusal { None, Expander, Volumes, VolumePosition, Raid, DriveIndex };

constexpr Spelling<Refusal> kRefusals[] = {
    {Refusal::None, "none"},       {Refusal::Expander, "expander"},
    {Refusal::Volumes, "volumes"}, {Refusal::VolumePosition, "volumePosition"},
    {Refusal::Raid, "raid"},       {Refusal::DriveIndex, "driveIndex"},
};

/// In the machine file: "zeroMemoryRaid": {"running": true, "refuses": "expander"}.
struct ZeroMemoryRaid {
    static constexpr std::string_view kKey = "zeroMemoryRaid";

    bool running = false;
    bool unsupported = false; ///< In a form of the mode that the host does not support.
    Refusal refuses = Refusal::None;

    void describe(Keys& keys)
    {
        keys("running", running);
        keys("unsupported", unsupported);
        keys.choice("refuses", refuses, kRefusals);
    }
};

void announceMode(const Controller& controller, IDENTIFY_CONTROLLER& identity)
{
    const auto& mode = controller.state<ZeroMemoryRaid>();
    if (!mode.running)
        return;
    identity.bActiveROMStatus |= kRomActive;
    if (mode.unsupported)
        identity.dwEvenMoreControllerFlags |= kUnsupportedMode;
    if (mode.refuses != Refusal::None) {
        const unsigned bit = kFirstRefusalBit + static_cast<unsigned>(mode.refuses) - 1;
        identity.wYetMoreSwappedCableFlags |= static_cast<std::uint16_t>(1U << bit);
    }
}

const StoredState<Controller, ZeroMemoryRaid> kStored;
const AmendIdentity kIdentity{announceMode};

} // namespace
} // namespace Sim
