#pragma once

#include "core/device_operation.h"
#include "core/device_queries.h"
#include "schema/enclosure/sep.h"

namespace Operations {

/// As a product identifier: the SEPs are named by their unique identifiers instead.
inline constexpr char kUnknownProduct[] = "UNKNOWN";

/// The enclosure processors below a controller or host bus adapter that the arguments of a flash name.
class SEPSelection {
public:
    /// Whether the arguments name them in exactly one way, by product or by unique identifiers.
    static Core::OperationReturn checkArguments(const Core::DeviceOperation& operation);

    /// Fails when an identifier matches nothing, or nothing is selected. What was found until then stays selected.
    Core::OperationReturn read(const Core::DeviceOperation& operation, Core::Device& adapter);

    bool empty() const { return m_seps.empty(); }

    /// The product whose peculiarities the run observes.
    const std::string& productId() const { return m_productId; }

    /// Puts them in the order in which the product wants to be flashed.
    void sortForFlashing();

    Core::Devices<Schema::SEP> flashable() const;
    Core::Devices<Schema::SEP> unflashable() const;

private:
    Core::OperationReturn selectByProduct(Core::Device& adapter, const std::string& productId);
    Core::OperationReturn selectByUniqueIds(Core::Device& adapter, const std::vector<std::string>& uniqueIds);

    Core::Devices<Schema::SEP> m_seps;
    std::string m_productId;
};

} // namespace Operations
