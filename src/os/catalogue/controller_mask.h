#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace Core::SysMod {

/// Which models discovery takes as array controllers. The others become plain host bus adapters.
struct ControllerMask {
    /// ATTR_VALUE_MASK_TYPE_ENABLED allows only `names`, ATTR_VALUE_MASK_TYPE_DISABLED all but them, any other none.
    std::string type;
    std::set<std::string, std::less<>> names;

    /// Whether a controller that is not in the catalogue goes by the generic name.
    bool genericControllerSupport = false;

    /// Allows every model of the catalogue.
    ControllerMask();
};

/// The mask of the process.
ControllerMask& allowedControllerMask();

bool isControllerAllowed(std::string_view name);

} // namespace Core::SysMod
