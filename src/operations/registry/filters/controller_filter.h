#pragma once

#include "core/filter.h"

/// A filter that judges the controller, working or failed, at or above the device. Without one it is not applicable.
class ControllerFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Core::Device& device) const final;

private:
    virtual Core::FilterReturn judge(Core::Device& controller) const = 0;
};

/// The refusal for a device of a kind, or in a place, that a filter is not meant for.
Core::FilterReturn notApplicable();
