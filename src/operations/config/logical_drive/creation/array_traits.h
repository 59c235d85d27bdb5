#pragma once

// What an array allows its next logical drive.

#include "core/fwd.h"
#include "schema/visitors.h"

namespace Operations {

bool isArrayAcceleratedIoPath(const Schema::Array& array);

/// Only for the first logical drive of an array of SSDs.
bool isOverProvisioningApplicable(const Schema::Array& array, const Core::Device& controller);

/// Unless the controller has the enhanced kind: only for the first logical drive, and if every drive is capable.
bool isRapidParityInitializationSupported(const Schema::Array& array, const Core::Device& controller);
/// Whether every one of the drives, of an array or its spares, is capable of rapid parity initialisation.
bool areRapidParityCapable(const Core::DeviceList& drives);

/// The controller encrypts, and tolerates plaintext volumes beside the encrypted ones.
bool allowsPlaintextVolumes(const Core::Device& controller);

/// Spares then stand in for drives that are about to fail, which helps even RAID 0.
bool rebuildsPredictively(const Core::Device& controller);

} // namespace Operations
