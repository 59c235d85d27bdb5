#include "operations/registry/library_start_up.h"

#include "commands/command_mod.h"
#include "core/library.h"

void InitializeOperationModules()
{
    Interface::KYTEMod::Initialize(/*enableDebugXMLFile=*/false, /*enableProfiling=*/false);
    Interface::CommandMod::initialize(/*enableProfiling=*/false);
    RegisterFlashOperations();
}

void EnableAllOperations()
{
    EnableBaseOperations();
    EnableOptionalOperations();
    EnableConfigurationOperations();
    EnableDiagnosticOperations();
}
