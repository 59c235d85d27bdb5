#include "operations/flash/enclosure/sep_selection.h"

#include "interface/vocabulary.h"
#include "operations/flash/enclosure/products.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

bool namesProduct(const Core::DeviceOperation& operation)
{
    return operation.hasArgument(ATTR_NAME_PRODUCT_ID) && !operation.isArgument(ATTR_NAME_PRODUCT_ID, kUnknownProduct);
}

/// Bubble passes that exchange every pair of neighbours not strictly in order, equal ones included: SEPs with equal
/// values come in the order that this gives, which a library sort, keeping the finder's order, would not.
template <typename Order>
void sortSEPsByAttribute(Core::Devices<Schema::SEP>& seps, std::string_view name, Order isStrictlyBefore)
{
    for (std::size_t pass = 1; pass < seps.size(); ++pass) {
        for (std::size_t i = 0; i + pass < seps.size(); ++i) {
            if (!isStrictlyBefore(seps[i]->GetNumber<std::uint16_t>(name), seps[i + 1]->GetNumber<std::uint16_t>(name)))
                std::swap(seps[i], seps[i + 1]);
        }
    }
}

} // namespace

Core::OperationReturn SEPSelection::checkArguments(const Core::DeviceOperation& operation)
{
    if (!namesProduct(operation))
        return operation.requireArguments({ATTR_NAME_UNIQUE_ID});
    if (operation.hasArgument(ATTR_NAME_UNIQUE_ID))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION);
    return Core::success();
}

Core::OperationReturn SEPSelection::read(const Core::DeviceOperation& operation, Core::Device& adapter)
{
    if (namesProduct(operation))
        return selectByProduct(adapter, operation.getArgumentValue(ATTR_NAME_PRODUCT_ID));
    return selectByUniqueIds(adapter,
                             operation.getArgumentValues(ATTR_NAME_UNIQUE_ID, Core::DeviceOperation::ABSOLUTE));
}

Core::OperationReturn SEPSelection::selectByProduct(Core::Device& adapter, const std::string& productId)
{
    for (const auto& sep : Core::descendants<Schema::SEP>(adapter)) {
        if (sep->HasAttributeValue(ATTR_NAME_PRODUCT_ID, productId) || getFlashProductId(*sep) == productId)
            m_seps.push_back(sep);
    }
    if (empty())
        return Core::invalidArgument(ATTR_NAME_PRODUCT_ID);

    m_productId = getFlashProductId(*m_seps.front());
    return Core::success();
}

Core::OperationReturn SEPSelection::selectByUniqueIds(Core::Device& adapter, const std::vector<std::string>& uniqueIds)
{
    for (const std::string& uniqueId : uniqueIds) {
        const auto sep = Core::descendant<Schema::SEP>(adapter, {{ATTR_NAME_UNIQUE_ID, uniqueId}});
        if (!sep)
            return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);

        // Named twice, it would get two downloads at once.
        if (!Common::contains(m_seps, sep))
            m_seps.push_back(sep);
        m_productId = getFlashProductId(*sep);
    }
    return empty() ? Core::invalidArgument(ATTR_NAME_UNIQUE_ID) : Core::success();
}

void SEPSelection::sortForFlashing()
{
    if (isFlashedByBox(m_productId))
        sortSEPsByAttribute(m_seps, ATTR_NAME_BOX, std::greater<>());
    else
        sortSEPsByAttribute(m_seps, ATTR_NAME_DEVICE_NUMBER, std::less<>());
}

Core::Devices<Schema::SEP> SEPSelection::flashable() const
{
    auto seps = m_seps;
    std::erase_if(seps, [](const auto& sep) { return !mayBeFlashed(*sep); });
    return seps;
}

Core::Devices<Schema::SEP> SEPSelection::unflashable() const
{
    auto seps = m_seps;
    std::erase_if(seps, [](const auto& sep) { return mayBeFlashed(*sep); });
    return seps;
}

} // namespace Operations
