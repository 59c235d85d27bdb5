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

    bool sendNVMeCommand(NVMECommand& command) override;
};
