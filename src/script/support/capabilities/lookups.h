#pragma once

// What an operation allows on a device, asked before anything is sent to it. Each call builds the capability tree anew.
// A missing device, operation or node is an answer like any other: null, the empty text or false, unless said
// otherwise.

#include "core/fwd.h"

#include <string>
#include <string_view>

/// The root of the operation's tree for the device.
Core::CapabilityPtr getCapabilities(const Core::DevicePtr& device, const Core::OperationPtr& operation);
Core::CapabilityPtr getCapabilities(const Core::DevicePtr& device, std::string_view operationName);

/// The class of an argument, directly below `node`.
Core::CapabilityPtr findArgumentClass(const Core::CapabilityPtr& node, std::string_view argument);

/// The node of one allowed value of an argument whose class is directly below `node`.
Core::CapabilityPtr findCapability(const Core::CapabilityPtr& node, std::string_view argument, std::string_view value);

/// The class of the argument that depends on a value: by convention the first child of the value's node.
Core::CapabilityPtr dependentClass(const Core::CapabilityPtr& node);

/// The default of the argument that depends on `node`; empty when that is another argument.
std::string getDefaultCapabilityValue(const Core::CapabilityPtr& node, std::string_view argument);

bool hasCapabilityOption(const Core::DevicePtr& device, const Core::OperationPtr& operation, std::string_view argument,
                         std::string_view value);

/// False only when a top-level argument below `root` has a bound that excludes the value.
bool isWithinCapabilityRange(const Core::CapabilityPtr& root, std::string_view argument, const std::string& value);
/// False only when a top-level argument of an available operation has a bound that excludes the value.
bool isWithinCapabilityRange(const Core::DevicePtr& device, std::string_view operationName, std::string_view argument,
                             const std::string& value);
bool isLengthWithinCapabilityRange(const Core::DevicePtr& device, std::string_view operationName,
                                   std::string_view argument, std::size_t length);
