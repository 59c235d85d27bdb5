#pragma once

#include "commands/transport/addressed_transport.h"

class LogicalIOCommand;

/// A way to read and write the blocks of a logical drive.
class LogicalIODevice {
public:
    virtual ~LogicalIODevice() = default;

    /// True when the blocks were transferred.
    [[nodiscard]] virtual bool sendLogicalIO(LogicalIOCommand& command) = 0;
};

class ConcreteLogicalIODevice : public LogicalIODevice, public AddressedTransport {
public:
    explicit ConcreteLogicalIODevice(std::string descriptor) : AddressedTransport(std::move(descriptor)) {}
    ConcreteLogicalIODevice(const ConcreteLogicalIODevice&) = default;

    bool sendLogicalIO(LogicalIOCommand& command) override;

protected:
    /// Assigned only as a part of the device that carries it, by that device's restore.
    ConcreteLogicalIODevice& operator=(const ConcreteLogicalIODevice&) = default;
};
