#include "schema/controller/failed_array_controller.h"

#include <utility>

namespace Schema {

FailedArrayController::FailedArrayController(std::string descriptor) : m_descriptor(std::move(descriptor)) {}

bool FailedArrayController::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const FailedArrayController*>(other);
    return that && that->m_descriptor == m_descriptor;
}

std::string FailedArrayController::BuildUniqueId() const
{
    return "FAC:" + m_descriptor;
}

} // namespace Schema
