#pragma once

// The controller statements that follow the arrays, because a controller keeps its settings with its logical drives.

#include "script/actioneers/sections.h"

bool hasControllerSettings(const Section& block);

/// Applies the settings, mostly in script order, up to the first that fails; then flushes the cache, even after a
/// failure; and last sets the port modes. A controller without logical drives gets a warning in place of the settings.
/// False after an error that ends the run.
[[nodiscard]] bool applyControllerSettings(const Section& block, CError& errors);

/// A port that the controller does not have is passed over.
[[nodiscard]] bool applyPortSettings(const Section& block, CError& errors);
