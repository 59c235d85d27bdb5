#pragma once

#include "commands/transport/addressed_transport.h"

class NVMECommand;

/// A way to send admin commands to an NVMe drive.
class NVMEDevice {
public:
    virtual ~NVMEDevice() = default;

    /// True when the driver reported success.
    [[nodiscard]] virtual bool sendNVMeCommand(NVMECommand& command) = 0;
};

class ConcreteNVMEDevice : public NVMEDevice, public AddressedTransport {
public:
    explicit ConcreteNVMEDevice(std::string descriptor) : AddressedTransport(std::move(descriptor)) {}
    ConcreteNVMEDevice(const ConcreteNVMEDevice&) = default;

    bool sendNVMeCommand(NVMECommand& command) override;

protected:
    /// Assigned only as a part of the device that carries it, by that device's restore.
    ConcreteNVMEDevice& operator=(const ConcreteNVMEDevice&) = default;
};
