#pragma once

#include <string>
#include <utility>

/// The descriptor of the node and address through which a concrete transport reaches its device.
///
/// A device that carries several transports has one descriptor for each, and names the one it means:
/// `ConcreteSCSIDevice::getDescriptor()`.
class AddressedTransport {
public:
    const std::string& getDescriptor() const { return m_descriptor; }
    void setDescriptor(std::string descriptor) { m_descriptor = std::move(descriptor); }

protected:
    explicit AddressedTransport(std::string descriptor) : m_descriptor(std::move(descriptor)) {}

private:
    std::string m_descriptor;
};
