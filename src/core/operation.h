#pragma once

// The bases from which operations are written.

#include "core/device.h"
#include "core/device_operation.h"

namespace Core {

/// What an operation can say about one class of device: `visit`, and these two where it needs them.
template <typename DeviceType>
class OperationTarget : public Visitor<DeviceType> {
public:
    virtual FilterReturn availability(DeviceType&) const { return {}; }
    virtual void describeArguments(DeviceType&, Capability& /*root*/) {}
};

/// Supplies an operation's name, kind and phases, and hands each device to the override for its class.
///
/// To treat all targets alike, override `availability` or `describeArguments` for Core::Device instead. An operation
/// without targets works on every device and overrides `visit` for Core::Device too.
template <const char* Name, OperationKind Kind, int Phases, typename... Targets>
class Operation : public DeviceOperation, public OperationTarget<Targets>... {
public:
    Operation() : DeviceOperation(Phases) {}

    using DeviceOperation::visit;
    using OperationTarget<Targets>::visit...;
    using OperationTarget<Targets>::availability...;

    FilterReturn availability([[maybe_unused]] Device& device) const override
    {
        FilterReturn result;
        (checkAs<Targets>(device, result), ...);
        return result;
    }

protected:
    using OperationTarget<Targets>::describeArguments...;

    const char* pNameImpl() const override { return Name; }
    OperationKind pKindImpl() const override { return Kind; }

    void describeArguments([[maybe_unused]] Device& device, [[maybe_unused]] Capability& root) override
    {
        (describeAs<Targets>(device, root), ...);
    }

private:
    template <typename Target>
    void checkAs(Device& device, FilterReturn& result) const
    {
        if (auto* target = dynamic_cast<Target*>(&device))
            result = static_cast<const OperationTarget<Target>&>(*this).availability(*target);
    }

    template <typename Target>
    void describeAs(Device& device, Capability& root)
    {
        if (auto* target = dynamic_cast<Target*>(&device))
            static_cast<OperationTarget<Target>&>(*this).describeArguments(*target, root);
    }
};

/// Changes something. Listed where it is available, and performed only by a caller.
template <const char* Name, typename... Targets>
using WriteOperation = Operation<Name, OperationKind::Write, Phase::kUsual, Targets...>;

/// Publishes attributes in every reenumeration, before the device's children are read.
template <const char* Name, typename... Targets>
using ReadOperation = Operation<Name, OperationKind::Read, Phase::kUsual, Targets...>;

/// A read that runs again after the device's children; `getContext()->IsBottomUp()` tells the two runs apart.
template <const char* Name, typename... Targets>
using TwoPassReadOperation = Operation<Name, OperationKind::Read, Phase::kUsual | Phase::kBottomUp, Targets...>;

/// A read or send that only a caller performs.
template <const char* Name, typename... Targets>
using OnDemandOperation = Operation<Name, OperationKind::Read, Phase::kNone, Targets...>;

/// Hands the devices that it finds to Device::AddDevice in every reenumeration.
template <const char* Name, typename... Targets>
using DiscoverOperation = Operation<Name, OperationKind::Discover, Phase::kUsual, Targets...>;

/// Links devices, with the builders of core/association_builder.h, once all of them have been found and read.
template <const char* Name, typename... Targets>
using DeviceAssociationOperation = Operation<Name, OperationKind::Association, Phase::kUsual, Targets...>;

/// Looks an operation up on the device, gives it the arguments and performs it. One that is not available fails, with
/// the attributes of its refusal.
OperationReturn performByName(Device& device, std::string_view name,
                              const DeviceOperation::ArgumentList& arguments = {});

} // namespace Core
