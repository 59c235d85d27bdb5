#pragma once

// Statements about a logical drive that exists. False means that an error has been reported.

#include "core/fwd.h"

#include <string>

class CError;
struct Section;

/// `accelerator` is ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED or _DISABLED. A controller that has no cache to offer gets a
/// warning at most.
[[nodiscard]] bool applyArrayAccelerator(const Core::DevicePtr& controller, const Core::DevicePtr& logicalDrive,
                                         const std::string& accelerator, CError& errors);

/// Carries out the boot volume statements of a logical drive section, then those about volatile encryption keys.
[[nodiscard]] bool applyVolatileKeys(const Section& section, const Core::DevicePtr& logicalDrive, CError& errors);

/// Of these, ENCRYPTIONVOLATILEKEYS alone.
[[nodiscard]] bool setVolatileKeyOption(const Section& section, const Core::DevicePtr& logicalDrive, CError& errors);

/// Report the refusal of the section's ENCRYPTIONVOLATILEKEYS and of its ENCRYPTIONVOLATILEKEYACTION, judged otherwise
/// than by the tree, as applyVolatileKeys would report them; nothing is sent.
void reportVolatileKeyOptionRefused(const Section& section, const Core::FilterReturn& judged, CError& errors);
void reportVolatileKeyActionRefused(const Section& section, const Core::FilterReturn& judged, CError& errors);
