#pragma once

// Arguments that stand for one setting of a controller each: how they are offered, and how they are stored.

#include "core/device_operation.h"
#include "operations/config/settings/parameter_block.h"
#include "schema/visitors.h"

namespace Operations {

// Offering

struct SwitchArgument {
    const char* name;
    const char* on;
    const char* off;
    bool isOnByDefault = false;

    /// In `settings`, anything but `on` counts as off.
    bool isOnIn(const Core::AttributeSource& settings) const { return settings.HasAttributeValue(name, on); }
    void addTo(Core::Capability& parent, const Core::AttributeSource& settings) const;
};

struct NumberArgument {
    const char* name;
    Core::InstanceType type;
    std::uint64_t minimum;
    std::uint64_t maximum;
    std::uint64_t defaultValue;

    /// Lists the current value and the default, which may be one.
    void addTo(Core::Capability& parent, const Core::AttributeSource& settings) const;
};

// Storing

/// The number with which the text begins, but at most `maximum`; a negative one is too large too.
std::uint16_t readCapped(const std::string& text, std::uint16_t maximum);

/// An argument that has its place in the controller's parameters.
struct ParameterArgument {
    const char* name;
    void (*store)(CONTROLLER_PARAMETERS& parameters, std::string_view value, const Core::Device& controller);
    const char* feature = nullptr; ///< The controller's flag without which the argument is ignored.
};

/// Sets the bit for that one value, and clears it for any other text.
template <auto Flags, std::uint32_t Bit, const char* Value>
void setOnlyFor(CONTROLLER_PARAMETERS& parameters, std::string_view value, const Core::Device&)
{
    assignBits(parameters.*Flags, Bit, value == Value);
}

template <auto Flags, std::uint32_t Bit, const char* Value>
void clearOnlyFor(CONTROLLER_PARAMETERS& parameters, std::string_view value, const Core::Device&)
{
    assignBits(parameters.*Flags, Bit, value != Value);
}

/// Senses the parameters and, if the operation has any of these arguments, sends them back with all of those stored.
Core::OperationReturn storeParameters(std::span<const ParameterArgument> arguments,
                                      const Core::DeviceOperation& operation, Schema::ArrayController& controller);

} // namespace Operations
