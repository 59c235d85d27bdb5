#pragma once

// Whether a guard may judge from the tree. A statement that promises to refuse what is in use, encrypted, transforming
// or configured by newer software judges from what discovery read; where that left part of its source unread, the
// guard would pass over what nobody has seen. Every such guard asks here, before it sends anything and again after the
// rediscovery before its step, and asks about its own sources only: a read that no guard needs blocks nothing.

#include "core/fwd.h"

#include <string>

class CError;

/// What a guard judges from.
enum class GuardedSource {
    /// The arrays and logical drives, their status and configuration: in use, transforming, configured by newer
    /// software, and which physical drives are free.
    LogicalDrives,
    /// The encryption state of the logical drives: encrypted, waiting for a key, being rekeyed or encoded.
    Encryption,
    /// Whether an array is transforming, which only a reading of all of its logical drives tells. It is asked of the
    /// arrays at or below the scope (of the array of a logical drive), so that where one array could not be read so,
    /// the others stay changeable.
    TransformingState,
};

/// Whether the tree, as the latest discovery left it, shows all of `source` below `scope`: a controller, or an array
/// or logical drive of one. A null scope, or one without a controller, shows nothing.
bool wasSeen(const Core::DevicePtr& scope, GuardedSource source);

/// As wasSeen. Where it was not, reports as reportUnseen, and gives false. Without a detail, the transforming state
/// names the array that was not read.
[[nodiscard]] bool checkSeen(const Core::DevicePtr& scope, GuardedSource source, CError& errors,
                             const std::string& detail = {});

/// " Array: B", naming the array or the array of the logical drive in a refusal's detail; empty for other devices.
std::string namingArray(const Core::DevicePtr& device);

/// Reports 3002 ", the configuration of the controller could not be read." followed by `detail`: the refusal of every
/// guard whose source was not read.
void reportUnseen(CError& errors, const std::string& detail = {});
