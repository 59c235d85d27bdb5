#pragma once

// The state of the controller.

#include "operations/registry/filters/controller_filter.h"

/// The status is OK. For what must work on a controller that waits for its boot password.
class FilterControllerStatusNoEncryptionLockoutCheck final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// The status is OK, and the controller does not wait for its boot password, as checkBootPasswordStatusRead could tell.
class FilterControllerStatus final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// Whether the latest reading of a controller that has an HBA mode read the mode that it is to have after the next
/// restart, which every reading of that page publishes.
bool isPendingModeRead(const Core::Device& controller);

/// Available where isPendingModeRead holds; else refused as what could not be read. For what the pending HBA mode
/// refuses: an array or a logical drive that a controller in HBA mode would not hold.
Core::FilterReturn checkPendingModeRead(const Core::Device& controller);

/// Not in HBA mode, now or after the next reboot, and no drive hangs on ports of different modes.
class FilterControllerStatusHBAMode final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// A physical drive of the controller is OK.
bool hasHealthyDrive(const Core::Device& controller);

/// The controller has a logical drive, and a physical drive that is OK.
class FilterConfiguredController final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};
