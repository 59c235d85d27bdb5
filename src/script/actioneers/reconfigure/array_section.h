#pragma once

// The statements of a reconfigure script that are about an array as a whole.

#include "script/actioneers/reconfigure/spares_kept.h"
#include "script/actioneers/sections.h"

#include <string>

/// Empty for an ARRAYR0 section.
std::string getArrayLabel(const Section& section);

/// The array that the section names; null after an error.
[[nodiscard]] Core::DevicePtr findArrayOf(const Section& section, CError& errors);
/// Reports that the controller has no array of the label that the section names, as findArrayOf does.
void reportArrayMissing(const Section& section, CError& errors);

/// Splits or joins the array, encodes or rekeys it, and then changes its spares and its data drives; after a split or
/// a join these stay as they are. Rediscovers the controller after each change. False after an error.
/// `kept` learns the spares that the spare step leaves.
[[nodiscard]] bool reconfigureArray(const Section& section, KeptSpares& kept, CError& errors);
