#pragma once

// The pace of the controller's background check of its drives. The delay has two arguments: in seconds, and in tenths.

#include "core/device_operation.h"
#include "schema/visitors.h"

namespace Operations {

void describeSurfaceAnalysis(const Core::Device& controller, Core::Capability& root);

/// Sends nothing unless the operation has a delay or a number of scans among its arguments.
Core::OperationReturn setSurfaceAnalysis(const Core::DeviceOperation& operation, Schema::ArrayController& controller);

} // namespace Operations
