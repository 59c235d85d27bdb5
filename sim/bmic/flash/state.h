// What the firmware keeps of the images that it is sent.
#pragma once

#include "sim/firmware/outcome.h"
#include "sim/model/keys.h"

namespace Sim {

/// An image that arrives in numbered segments.
struct SegmentedImage {
    Bytes bytes;
    unsigned segmentCount = 0;
    unsigned segmentsReceived = 0;

    /// Numbers count from 1. Refuses a segment that is out of order, or disagrees on the count.
    Outcome receive(unsigned number, unsigned count, ByteView segment);

    bool isComplete() const { return segmentCount != 0 && segmentsReceived == segmentCount; }

    void describe(Keys& keys, std::string_view nameOfBytes);
};

struct ControllerFlash {
    static constexpr std::string_view kKey = "flash";

    SegmentedImage collected;
    Bytes image; ///< The one last flashed.
    unsigned softResets = 0;
    bool runsOtherRom = false;

    void describe(Keys& keys);
};

struct Nvram {
    static constexpr std::string_view kKey = "nvram";

    std::map<unsigned, Bytes> contents; ///< By I2C id.
    bool corruptsWrites = false;

    void describe(Keys& keys);
};

struct ModuleImages {
    static constexpr std::string_view kKey = "modules";

    Bytes cache;
    std::map<unsigned, Bytes> carriers;   ///< By device number.
    std::map<unsigned, Bytes> backplanes; ///< By box index.

    void describe(Keys& keys);
};

/// Of a drive.
struct DeferredUpdate {
    static constexpr std::string_view kKey = "deferredUpdate";

    SegmentedImage package;
    bool queued = false;

    void describe(Keys& keys);
};

} // namespace Sim
