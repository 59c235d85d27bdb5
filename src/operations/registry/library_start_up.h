#pragma once

// The start-up of the device library. Operations come in four sets. Registering a set declares its operations; devices
// offer one once it has been enabled too, and they have been reenumerated. Only the discoveries, associations and reads
// that every tree needs are enabled by their registration.
//
// A second call of any of these functions changes nothing. None may run beside another thread.

/// Starts the library with everything that its tables enable. The firmware operations are registered, not enabled.
void EnableAllOperations();

// Each starts the library, registers its set, and enables the usual choice of it.
void EnableBaseOperations();
void EnableOptionalOperations();
void EnableConfigurationOperations();
void EnableDiagnosticOperations();

// Each starts the library and registers its set, for a caller that enables operations of its own choice.
void EnsureBaseOperations();
void EnsureConfigurationOperations();
void EnsureDiagnosticOperations();

/// Starts the core and the payload dictionary, without their debugging aids, and registers the firmware operations.
void InitializeOperationModules();

/// Discovery, associations, information, raw commands, identification and the library's own settings. Must run before
/// the first tree is built.
void RegisterBaseOperations();

/// All that changes a configuration.
void RegisterConfigurationOperations();
void RegisterDiagnosticOperations();

// Whichever of these two runs first decides which firmware operations the process has: all, or only the flashing of a
// controller.
void RegisterFlashOperations();
void RegisterControllerFlashOperation();
