#pragma once

#include "common/cloneable.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/visitor.h"

#include <type_traits>

namespace Core {

namespace Detail {
void publishType(Device& device, const char* type);
}

/// What all device classes have in common: their type attribute, cloning, visiting and the list of their operations.
///
/// `Derived` declares `static constexpr const char* kType`, its ATTR_VALUE_TYPE_ term, and supplies IsSame and
/// BuildUniqueId. A class derived from `Derived` in turn is cloned, visited and operated on as a `Derived`.
///
/// No code but RestoreFrom assigns one device to another: its class's assignment takes back all that a copy holds, at
/// every level of the class, and nothing else may use it. So `Derived` declares its copy public, for Clone, and its
/// copy assignment private and defaulted, with this class as its friend:
///
///     PhysicalDrive(const PhysicalDrive&) = default;
/// private:
///     friend DeviceClass;
///     PhysicalDrive& operator=(const PhysicalDrive&) = default;
///
/// A class derived from `Derived` then cannot be assigned at all, nor `Derived` from a slice of it. The constructor
/// refuses to compile a class that leaves its assignment public.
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
        static_assert(!std::is_copy_assignable_v<Derived> && !std::is_move_assignable_v<Derived>,
                      "only RestoreFrom may assign a device: declare the class's copy assignment private and "
                      "defaulted, with DeviceClass as its friend");
        static_assert(!std::is_assignable_v<Base&, const Derived&>,
                      "only RestoreFrom may assign a device: declare the base's copy assignment protected");
        Detail::publishType(*this, Derived::kType);
    }

    DeviceClass(const DeviceClass&) = default;
    DeviceClass& operator=(const DeviceClass&) = default;

    const OperationList& Prototypes() const override
    {
        return DeviceOperationRegistry<Derived>::instance().Prototypes();
    }
};

} // namespace Core
