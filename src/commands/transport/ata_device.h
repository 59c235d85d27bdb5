#pragma once

#include "commands/transport/addressed_transport.h"

class ATACommand;

/// A way to send taskfiles to a SATA drive.
class ATADevice {
public:
    virtual ~ATADevice() = default;

    /// True when the drive completed the command without error.
    [[nodiscard]] virtual bool sendATACommand(ATACommand& command) = 0;
};

class ConcreteATADevice : public ATADevice, public AddressedTransport {
public:
    explicit ConcreteATADevice(std::string descriptor) : AddressedTransport(std::move(descriptor)) {}
    ConcreteATADevice(const ConcreteATADevice&) = default;

    bool sendATACommand(ATACommand& command) override;

protected:
    /// Assigned only as a part of the device that carries it, by that device's restore.
    ConcreteATADevice& operator=(const ConcreteATADevice&) = default;
};
