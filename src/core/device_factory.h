#pragma once

#include "core/fwd.h"

namespace Core {

/// Keeps the root of the process's own tree.
class DeviceFactory {
public:
    /// Says how to make a root, whose class lies above this layer. Survives resetProcessState().
    static void SetRootCreator(DevicePtr (*create)());

    /// Always the same device, which the first call creates and refreshes. Null while there is no creator.
    static DevicePtr GetRoot();

    /// The root, on the thread that created it; null on any other, where walking its tree would not be safe.
    static DevicePtr GetRootOfThisThread();
};

} // namespace Core
