#pragma once

// The two things that an enclosure processor is sent. Neither touches the device tree, so any thread may send them.

#include "common/byte_view.h"
#include "core/operation_return.h"

class SCSIDevice;

namespace Operations {

inline constexpr std::uint32_t kUsualSEPTransferSize = 4096;

/// Reports into `result`, and yields the INFORMATION field with which the SEP refused, if it did. An empty image sends
/// nothing and succeeds.
std::uint32_t downloadToSEP(SCSIDevice& sep, std::uint32_t mode, Common::ByteView image, std::uint32_t transferSize,
                            std::uint8_t bufferId, Core::OperationReturn& result);

/// Activates a deferred download, which resets the SEP.
Core::OperationReturn activateSEPFirmware(SCSIDevice& sep);

/// The device has refused the image, as opposed to any other failure.
bool isFlashError(const Core::OperationReturn& result);

/// Publishes the SEP's reason as ATTR_NAME_ADDITIONAL_STATUS, if the result is a flash error.
void explainFlashError(Core::OperationReturn& result, std::uint32_t senseInformation);

} // namespace Operations
