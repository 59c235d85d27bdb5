#pragma once

// The arguments of the operations that download an image with WRITE BUFFER or DOWNLOAD MICROCODE.

#include "operations/flash/image.h"

namespace Operations {

/// Not a mode of any device: it asks for a deferred download and, once that has succeeded, an activation.
inline constexpr std::uint8_t kDownloadThenActivate = 0xEF;

/// What a command block can say of an offset or a length, in bytes.
struct FieldLimits {
    std::size_t unit;
    std::size_t largest;
};

inline constexpr FieldLimits kWriteBufferFields{1, 0xFFFFFF};
inline constexpr FieldLimits kMicrocodeFields{512, std::size_t{0xFFFF} * 512};

/// The downloads that one kind of device takes.
struct DownloadRules {
    std::span<const std::uint8_t> wholeImageModes;
    std::span<const std::uint8_t> chunkedModes;
    FieldLimits fields;
    std::uint32_t usualTransferSize;
    EmptyImage emptyImage;
};

struct DownloadRequest {
    std::uint8_t mode = 0; ///< As the device gets it.
    bool activatesAfterwards = false;
    Common::ByteView image;
    std::uint32_t transferSize = 0;
};

/// As requireImageBuffer, but an activation alone needs no image.
Core::OperationReturn requireImageFor(const Core::DeviceOperation& operation, std::uint8_t requestedMode);

/// Refuses a mode that the rules do not list, and whatever could not be sent to its end.
Core::OperationReturn readDownloadRequest(const Core::DeviceOperation& operation, std::uint8_t requestedMode,
                                          const DownloadRules& rules, DownloadRequest& request);

} // namespace Operations
