#pragma once

#include "sim/model/keys.h"

namespace Sim {

struct Device;
struct Machine;

/// The firmware that a drive, tape drive or enclosure processor has been sent.
struct FirmwareDownload {
    static constexpr std::string_view kKey = "download";

    Bytes image;             ///< As far as it has arrived.
    bool deferred = false;   ///< It waits for an activation.
    unsigned activation = 1; ///< What the extended inquiry data say of when new microcode takes effect, 0 to 3.

    // What becomes of a device behind an array controller when it restarts at an activation.
    std::optional<unsigned> returnsWithNumber;
    std::optional<std::array<std::uint8_t, 8>> returnsWithAddress;
    bool neverReturns = false;

    /// On the virtual clock, in microseconds: until then it is restarting, and neither listed nor identified.
    std::optional<std::uint64_t> restartEnds;

    void describe(Keys& keys)
    {
        keys("image", image);
        keys("deferred", deferred);
        keys("activation", activation);
        keys("returnsWithNumber", returnsWithNumber);
        keys("returnsWithAddress", returnsWithAddress);
        keys("neverReturns", neverReturns);
        keys("restartEnds", restartEnds);
    }
};

/// An enclosure processor needs this long to come back from the restart at an activation.
inline constexpr std::uint64_t kSepRestartMicroseconds = 135'000'000;

bool isRestarting(const Device& device, const Machine& machine);

} // namespace Sim
