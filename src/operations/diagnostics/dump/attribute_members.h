#pragma once

// Structures that are made up from the attributes of a device, for which no command is sent.

#include "operations/diagnostics/dump/node.h"

#include <span>

namespace Operations::Diagnostics {

struct AttributeMember {
    const char* member;
    const char* attribute;
};

/// Adds a text member for each row whose attribute the device has, even if its text is empty.
void addAttributeMembers(const Node& structure, const Core::Device& device, std::span<const AttributeMember> rows);

} // namespace Operations::Diagnostics
