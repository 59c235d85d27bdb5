#pragma once

#include "schema/array/logical_drive.h"

/// The first logical drive of the same controller whose signature this one names as its other signature, or null.
/// That may be the drive itself: LogicalDrive::IsSplitMirrorPartner tells whether the two really are a pair.
std::shared_ptr<Schema::LogicalDrive> findSplitMirrorPartner(const Core::Device& logicalDrive);
