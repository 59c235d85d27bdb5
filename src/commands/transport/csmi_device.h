#pragma once

#include "commands/transport/addressed_transport.h"

/// A way to a device behind a CSMI driver.
class CSMIDevice {
public:
    virtual ~CSMIDevice() = default;

    /// Pauses or resumes its background activity. True when the adapter did so.
    [[nodiscard]] virtual bool sendCSMICommand(bool pause) = 0;
};

class ConcreteCSMIDevice : public CSMIDevice, public AddressedTransport {
public:
    explicit ConcreteCSMIDevice(std::string descriptor) : AddressedTransport(std::move(descriptor)) {}
    ConcreteCSMIDevice(const ConcreteCSMIDevice&) = default;

    bool sendCSMICommand(bool pause) override;

protected:
    /// Assigned only as a part of the device that carries it, by that device's restore.
    ConcreteCSMIDevice& operator=(const ConcreteCSMIDevice&) = default;
};
