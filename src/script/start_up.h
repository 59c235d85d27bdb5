#pragma once

// Starts the device library with the operations that the tool uses. Either may follow the other, or itself.

/// Enough to discover the configuration. Nothing that changes a device is enabled.
void initializeDiscoveryOperations();

/// Also every operation that a script can reach.
void initializeScriptOperations();
