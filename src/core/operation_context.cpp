#include "core/operation_context.h"

namespace Core {

std::string OperationContext::GetValue(std::string_view key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? std::string() : found->second;
}

void OperationContext::SetValue(std::string_view key, std::string value)
{
    m_values.insert_or_assign(std::string(key), std::move(value));
}

const ContextPtr& defaultOperationContext()
{
    static const ContextPtr context = std::make_shared<OperationContext>(OperationContext::Stage::TopDown);
    return context;
}

} // namespace Core
