#pragma once

#include <string>
#include <string_view>

namespace Core {
class Device;
}

/// What the identifiers and identity tests of the device classes share.
///
/// A device that cannot be told apart by itself puts the identifier of an anchor above it before its own tag. A newly
/// discovered device has no parent yet, and so no anchor: the prefix is then empty.
namespace Schema {

/// The identifier of `anchor`, which may be null.
std::string idOf(const Core::Device* anchor);

/// The identifier of the controller, host bus adapter or failed controller above `device`.
std::string adapterIdOf(const Core::Device& device);

/// Whether both devices have the attribute, with equal texts.
bool agreeOn(const Core::Device& one, const Core::Device& other, std::string_view attribute);

/// The identity test of devices that are known by a number attribute alone. `other` may be null.
bool sameTypeAndNumber(const Core::Device& device, const Core::Device* other, std::string_view numberAttribute);

} // namespace Schema
