#pragma once

#include "core/filter.h"

namespace Operations {

/// Whether the controller takes commands about the logical drive: it is configured, and not being initialised.
Core::FilterReturn checkLogicalDriveReady(const Core::Device& drive);

} // namespace Operations
