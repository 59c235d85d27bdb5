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

    bool sendLogicalIO(LogicalIOCommand& command) override;
};
