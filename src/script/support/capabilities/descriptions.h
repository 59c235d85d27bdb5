#pragma once

// The values that an argument of an operation can take, as a user reads them. A size is shown by its bounds.

#include "core/fwd.h"
#include "script/support/texts.h"

/// One text for each value; none when the operation or the argument is missing.
TextList getCapabilityOptionTexts(const Core::DevicePtr& device, const Core::OperationPtr& operation,
                                  std::string_view argument);

/// One indented line for each value, with the current and the default one marked.
std::string getCapabilityDescription(const Core::DevicePtr& device, const Core::OperationPtr& operation,
                                     std::string_view argument);
