// The readers of a controller's information, in the order in which they run. Each publishes one group of attributes,
// and may rely on those of the readers before it.
//
// None can fail: a reader that sends a command of its own leaves unpublished what the answer would have told.
#pragma once

#include "commands/payloads/controller_identity.h"
#include "common/copy_ptr.h"
#include "schema/controller/array_controller.h"

struct CACHE_CONFIG_STATUS;
struct CONTROLLER_PARAMETERS;
struct MNP_STATUS;
struct SUBSYSTEM_PARAMETERS;
struct SURFACE_STATUS;

namespace Operations::ControllerInfo {

using Controller = Schema::ArrayController;
using Identity = IDENTIFY_CONTROLLER;

/// What follows from the controller's name: firmware family, adapter type, marketing name and known defects.
void readModel(Controller& controller);

/// The mode in which the controller runs, and the one that it will have after the next start.
void readHBAModeSettings(Controller& controller, const Identity& identity);

/// Why the controller has disabled the configuration that it found.
void readDisabledConfigurationStatus(Controller& controller, const Identity& identity);

/// Everything that the controller can do. Also stores the identify flags in the controller.
void readFeatureSupport(Controller& controller, const Common::copy_ptr<Identity>& identify);

// The parts of readFeatureSupport that have files of their own.
void readEncryptionStatus(Controller& controller, const Identity& identity);
void readEncryptionPages(Controller& controller);
void readSSDCaching(Controller& controller, const Identity& identity);
void readLimits(Controller& controller, const Common::copy_ptr<Identity>& identify);
void readBoardIdentity(Controller& controller, const Identity& identity);

/// Serial numbers, port counts and temperatures.
void readSubsystemParameters(Controller& controller, const SUBSYSTEM_PARAMETERS& subsystem);

/// The cache and its batteries. Sets the controller's state where the cache is a danger to data.
void readCacheStatus(Controller& controller, const CACHE_CONFIG_STATUS& cache, const Identity& identity,
                     const SUBSYSTEM_PARAMETERS& subsystem);

/// The part of readCacheStatus that divides up the memory; it needs the battery status.
void readCacheSizes(Controller& controller, const CACHE_CONFIG_STATUS& cache, const Identity& identity);

/// The settings. One whose feature the controller lacks stays absent, so that it is never captured.
void readControllerParameters(Controller& controller, const Identity& identity, const CONTROLLER_PARAMETERS& parameters,
                              const SUBSYSTEM_PARAMETERS& subsystem);

/// The part of readControllerParameters for a controller whose ports have modes of their own.
void readPortModes(Controller& controller, const SUBSYSTEM_PARAMETERS& subsystem);

void readSurfaceAnalysisSettings(Controller& controller, const Identity& identity, const SURFACE_STATUS& surface);
void readMNPStatus(Controller& controller, const Identity& identity, const MNP_STATUS& status);
void readPowerSettings(Controller& controller, const Identity& identity);

/// Counts the devices below the controller, which must have been read. Sends nothing.
void readConfigurationCounts(Controller& controller);

} // namespace Operations::ControllerInfo
