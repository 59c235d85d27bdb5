#pragma once

// Switches of the device library, turned on through the root device. The filters see them from the next reenumeration
// on. Nothing is reported: the run goes on with whatever switches the library then holds.

#include "core/fwd.h"

/// Both turn the command cache on, and make the cache of each device on by default.
void writeCacheSettings(const Core::DevicePtr& root);
void enableCacheSettings(const Core::DevicePtr& root);

/// Empties the cache of a controller, or given the root the whole command cache, and leaves it on.
void resetCacheSettings(const Core::DevicePtr& device);

void writeOfflineCapabilityMask(const Core::DevicePtr& root);
void writeSplitJoinCapabilityMask(const Core::DevicePtr& root);

/// Tells the library that its client is the scripting tool.
void writeScriptingCapabilityMask(const Core::DevicePtr& root);
