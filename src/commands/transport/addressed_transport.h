#pragma once

#include <string>
#include <utility>

/// The descriptor of the node and address through which a concrete transport reaches its device.
///
/// A device that carries several transports has one descriptor for each, and names the one it means:
/// `ConcreteSCSIDevice::getDescriptor()`.
class AddressedTransport {
public:
    AddressedTransport(const AddressedTransport&) = default;

    const std::string& getDescriptor() const { return m_descriptor; }
    void setDescriptor(std::string descriptor) { m_descriptor = std::move(descriptor); }

protected:
    explicit AddressedTransport(std::string descriptor) : m_descriptor(std::move(descriptor)) {}
    /// Assigned only as a part of the device that carries it, by that device's restore.
    AddressedTransport& operator=(const AddressedTransport&) = default;

private:
    std::string m_descriptor;
};
