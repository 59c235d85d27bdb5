#pragma once

// When an erase can be started, stopped, and taken note of.

#include "core/filter.h"

namespace Operations {

/// Any device but a free physical drive or a logical drive counts as configured.
Core::FilterReturn checkErasable(Core::Device& device);

/// The drive has an erase that has not completed, and that is no sanitize.
Core::FilterReturn checkEraseStoppable(Core::Device& drive);
Core::FilterReturn checkEraseCompleted(Core::Device& drive);

} // namespace Operations
