#pragma once

// What the controller can do with mirrors. The capability masks widen the answer.

#include "operations/registry/filters/controller_filter.h"

/// Mirrors can be split and joined: online, or offline where that is allowed.
class FilterSplitMirrorSupported final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};

/// Mirrors can be split, and rolled back to their backup half.
class FilterMirrorBackupAndRollbackSupported final : public ControllerFilter {
    Core::FilterReturn judge(Core::Device& controller) const override;
};
