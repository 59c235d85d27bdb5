#pragma once

// The creation and the deletion of a logical drive, as changes in the undo history of its controller.

#include "core/attribute_source.h"
#include "schema/visitors.h"

namespace Operations {

/// What it takes to find a logical drive again, or to make its like. It holds no device, so it outlives any tree.
struct VolumeRecord {
    /// Takes the layout from `source`: the logical drive itself, or the arguments of its creation.
    VolumeRecord(const Schema::Array& array, std::uint16_t number, const Core::AttributeSource& source);

    std::string controllerId;
    std::string arrayId;
    std::uint16_t driveNumber;
    Core::AttributeSource layout; ///< The arguments of a creation.
    bool hadBootSignature = false;
};

void recordCreation(VolumeRecord volume);

/// Undoing it brings back the layout and the boot signature, but not the GPT headers.
void recordDeletion(VolumeRecord volume);

} // namespace Operations
