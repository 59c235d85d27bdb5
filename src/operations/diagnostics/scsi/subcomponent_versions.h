#pragma once

// The firmware versions of an enclosure's parts, as its processor reports them. Two generations of firmware do so in
// different ways; a kind of part without a version is left out.

#include "operations/diagnostics/dump/node.h"

class SCSIDevice;

namespace Operations::Diagnostics {

/// From the processor's version buffer.
void dumpSubcomponentVersions(SCSIDevice& sep, const Node& parent);

/// From the SES pages. If only the second page fails, its status follows a structure with the processor's own version.
void dumpSubcomponentVersions2(SCSIDevice& sep, const Node& parent);

} // namespace Operations::Diagnostics
