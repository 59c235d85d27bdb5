#pragma once

#include "core/fwd.h"

namespace QDMSCRIPTING_PRIVATE {

/// The tool works on a copy of the library's device tree, never on the library's own.
struct ScriptingGlobals {
    /// Only the first call counts.
    void createRootDevice(bool offline);

    Core::DevicePtr m_root; ///< Null before createRootDevice.
    bool m_offline = false;
};

ScriptingGlobals& scriptingGlobals();

} // namespace QDMSCRIPTING_PRIVATE

/// Creates the tool's root and restricts its discovery to the supported controllers. A caller that has enabled the
/// operations of its own choice, the root's included, skips the library's tables.
void initializeScriptingGlobals(bool offline, bool skipTables);

/// From the next reenumeration on, only the controller models that the tool supports are discovered.
void writeAllowedControllers(const Core::DevicePtr& root);
