#pragma once

// A script is flat. Here it is cut into the stretches that are about one controller, array, logical drive or port.

#include "core/fwd.h"
#include "script/language/statement.h"

#include <optional>
#include <string>
#include <vector>

class Controller;

/// Statements in script order, and the controller that they are meant for. It owns neither.
struct Section {
    const Controller* controller = nullptr;
    std::vector<const CommandType*> statements = {};

    /// The controller's.
    const Core::DevicePtr& device() const;

    /// The first statement of a kind, or null. Each kind belongs to one type of section, so none needs to be named.
    const CommandType* findStatement(CommandType::eCommand kind) const;
    bool has(CommandType::eCommand kind) const { return findStatement(kind) != nullptr; }

    // The value of a statement that may be repeated; empty without one.
    std::string firstValue(CommandType::eCommand kind) const;
    std::string lastValue(CommandType::eCommand kind) const;
};

/// Each begins with the statement that opens it.
using Sections = std::vector<Section>;

// These give nothing if a statement stands before the first opening one, and report each such statement.

/// With the statements of their logical drives.
[[nodiscard]] std::optional<Sections> getArraySections(const Section& block, CError& errors);
[[nodiscard]] std::optional<Sections> getLogicalDriveSections(const Section& array, CError& errors);
[[nodiscard]] std::optional<Sections> getPortSections(const Section& block, CError& errors);
[[nodiscard]] std::optional<Sections> getInitiatorSections(const Section& block, CError& errors);

/// Reports a statement that has no meaning where it stands.
void reportMisplaced(const CommandType& statement, CError& errors);
