#pragma once

// Switching a whole controller between array mode and HBA mode, which two operations can do.

#include "core/device_operation.h"
#include "schema/visitors.h"

namespace Operations {

Core::FilterReturn checkFirmwareHasHbaMode(const Core::Device& controller);
Core::FilterReturn checkNotEncrypting(const Core::Device& controller);
Core::FilterReturn checkNotEncrypting(bool isEncrypting);
Core::FilterReturn checkHasNoLogicalDrives(const Core::Device& controller);
Core::FilterReturn checkHasNoLogicalDrives(bool hasNone);
/// Only the logical drives that the controller shows are in the way of a mode change: one in HBA mode shows none.
bool showsLogicalDrives(const Core::Device& controller);

/// An operation's words for the two modes.
struct ControllerModeArgument {
    const char* name;
    const char* hbaMode;
    const char* arrayMode;

    /// The running mode is the current one, whatever is pending.
    void addTo(Core::Capability& root, const Core::Device& controller) const;

    /// Sets the mode for the next start. Without the argument, the parameters are only sensed.
    Core::OperationReturn store(const Core::DeviceOperation& operation, Schema::ArrayController& controller) const;
};

} // namespace Operations
