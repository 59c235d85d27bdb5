#pragma once

// Tables that say which type of device has which operation, by their ATTR_VALUE_TYPE_ and OPERATION_ terms.

#include "core/operation_registry.h"

#include <span>

struct Registration {
    const char* deviceType;
    const char* operation;
    Core::Attach attach = Core::Attach::WhenEnabled;
};

struct OperationPair {
    const char* deviceType;
    const char* operation;
};

/// Declares each pair, with the class of classes/catalogue.h that reports the operation's name. Passes over a pair that
/// is declared already. A row whose name no class reports is a fault of the tables: it throws std::logic_error, so
/// that no operation silently goes missing.
void registerOperations(std::span<const Registration> table);

/// Attaches each pair. Passes over one that is attached already or was never declared.
void enableOperations(std::span<const OperationPair> table);
