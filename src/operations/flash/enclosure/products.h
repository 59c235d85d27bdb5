#pragma once

// Which enclosure processors (SEPs) may be flashed, and how. The tables belong to the thread that performs operations.

#include "common/containers.h"
#include "core/fwd.h"

#include <cstdint>
#include <string>

namespace Operations {

enum class FlashMethod : std::uint8_t {
    Mode7 = 0x07,  ///< The download activates itself.
    ModeE = 0x0E,  ///< The download waits for an activation that is somebody else's business.
    ModeEF = 0xEF, ///< A deferred download, then an activation, which resets the SEP.
};

/// The defaults are those of a product without a row.
struct FlashProductInfo {
    FlashMethod method = FlashMethod::ModeEF;
    std::uint32_t transferSize = 4096; ///< Only for ModeE.
    std::uint32_t rescanDelay = 20;    ///< Milliseconds that the SEP needs to come back from a reset.
    bool resetAfterFlashError = false; ///< It is reset even when it has refused the image.
    std::uint8_t maxParallel = 255;    ///< Above 1, several SEPs are put in order before they are flashed.
};

/// Both go by the product identifier, trailing blanks included. A product without a minimum takes any revision.
Common::map<std::string, FlashProductInfo>& flashProductTable();
Common::map<std::string, float>& minimumFirmwareTable();

/// The key of the SEP in the tables: that of the generic row for an unknown product, unless that is switched off.
std::string getFlashProductId(const Core::Device& sep);
FlashProductInfo getFlashProductInfo(const Core::Device& sep);

/// Whether its product has a row.
bool isSEPFlashable(const Core::Device& sep);
bool hasMinimumFirmware(const Core::Device& sep);

/// Both of the above.
bool mayBeFlashed(const Core::Device& sep);
bool isModeEFFlashable(const Core::Device& sep);

// The peculiarities of products

/// False when the image of a ModeEF flash is a text of S-records.
bool takesRawImage(std::string_view productId);

/// Its reset is left to the caller's choice, and must not follow the download at once.
bool hasDelicateReset(std::string_view productId);

/// How many are flashed side by side unless the caller says; 0 for all.
std::uint16_t usualBatchSize(std::string_view productId);

/// Flashed from the last box of a chain to the first, rather than by device number.
bool isFlashedByBox(std::string_view productId);

} // namespace Operations
