#include "os/catalogue/controller_mask.h"

#include "core/process_state.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace Core::SysMod {

ControllerMask::ControllerMask() : type(ATTR_VALUE_MASK_TYPE_DISABLED) {}

ControllerMask& allowedControllerMask()
{
    return processState<ControllerMask>();
}

bool isControllerAllowed(std::string_view name)
{
    const ControllerMask& mask = allowedControllerMask();
    return mask.type == (mask.names.contains(name) ? ATTR_VALUE_MASK_TYPE_ENABLED : ATTR_VALUE_MASK_TYPE_DISABLED);
}

} // namespace Core::SysMod
