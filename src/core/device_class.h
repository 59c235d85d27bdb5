#pragma once

#include "common/cloneable.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/visitor.h"

namespace Core {

namespace Detail {
void publishType(Device& device, const char* type);
}

/// What all device classes have in common: their type attribute, cloning, visiting and the list of their operations.
///
/// `Derived` declares `static constexpr const char* kType`, its ATTR_VALUE_TYPE_ term, and supplies IsSame and
/// BuildUniqueId. A class derived from `Derived` in turn is cloned, visited and operated on as a `Derived`.
template <typename Derived, typename Base = DeviceComposite>
class DeviceClass : public Common::CloneableInherit<Base, DevicePtr, Derived> {
public:
    OperationReturn Accept(VisitorDevice& visitor) override
    {
        auto* typed = dynamic_cast<Visitor<Derived>*>(&visitor);
        return typed ? typed->visit(static_cast<Derived&>(*this)) : notReachable();
    }

    void RestoreFrom(const Device& copy) override { static_cast<Derived&>(*this) = dynamic_cast<const Derived&>(copy); }

protected:
    template <typename... Arguments>
    explicit DeviceClass(Arguments&&... arguments)
        : DeviceClass::CloneableInherit(std::forward<Arguments>(arguments)...)
    {
        Detail::publishType(*this, Derived::kType);
    }

    const OperationList& Prototypes() const override
    {
        return DeviceOperationRegistry<Derived>::instance().Prototypes();
    }
};

} // namespace Core
