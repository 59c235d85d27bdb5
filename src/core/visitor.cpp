#include "core/visitor.h"

#include "core/device.h"
#include "interface/vocabulary.h"

namespace Core {

OperationReturn VisitorDevice::visit(Device& device)
{
    return device.Accept(*this);
}

OperationReturn notReachable()
{
    return OperationReturn(Interface::Vocabulary::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

} // namespace Core
