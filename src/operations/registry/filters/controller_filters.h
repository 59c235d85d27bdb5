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
