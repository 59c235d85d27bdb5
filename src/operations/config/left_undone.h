#pragma once

// The work that follows a change and that an operation may leave undone and still succeed: a disk signature, a boot
// volume setting, the defaults that the controller's settings return to, the background activity resumed after a
// flash. The change stands without it, so it is not
// worth failing the change for; but the caller must learn of it, to say what was not done. The operation that knows
// notes it here, however deeply it is nested in others, and the caller takes what was noted once its step is over.

#include "core/operation_return.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Operations {

enum class UndonePart : std::uint8_t {
    DiskSignature, ///< A new logical drive's master boot record has no disk signature.
    BootVolumes,   ///< A disk that became a data drive is still named as a boot volume.
    /// The controller's settings were not applied again after its first logical drive was created.
    ControllerSettings,
    /// The same, where the controller could not be read after that logical drive was created.
    ControllerSettingsUnread,
    SpareAssignments,   ///< The spares were not taken from the RAID 0 logical drives.
    SpareMode,          ///< The spare mode was not returned to its default.
    CacheSettings,      ///< The array accelerator settings were not returned to their defaults.
    BackgroundActivity, ///< The controller's background activity was not resumed after a firmware flash.
    DeletedBootVolume,  ///< A deleted logical drive may still be named as a boot volume.
    AbsorbedBootVolume, ///< A logical drive that a join absorbed may still be named as a boot volume.
    /// The boot record or partition headers of a deleted logical drive may still show on one made in its place.
    DeletedContents,
    CacheLeft, ///< A caching logical drive stays, though the logical drive that it cached was deleted.
    /// A caching logical drive stays, no longer caching the logical drive that it cached, which stays too.
    CacheUnpaired,
};
inline constexpr UndonePart kLastUndonePart = UndonePart::CacheUnpaired;

struct LeftUndone {
    UndonePart part;
    /// The number of the logical drive that the part belongs to, where it belongs to one.
    std::uint16_t driveNumber = 0;

    bool operator==(const LeftUndone&) const = default;
};

void noteLeftUndone(LeftUndone undone);

/// Takes back what was noted of `part`, where a later write has done it: the settings that a controller takes again
/// each time the set of its logical drives changes, which a later run of them, or the script's own value, sets.
void forgetLeftUndone(UndonePart part);

/// Notes what a deletion's result names as left undone: deleted logical drives that the boot volume settings may
/// still name or whose old contents may still show, and caches that stay without the logical drive that they cached.
void noteWhatADeletionLeft(const Core::OperationReturn& deletion);

/// All that was noted since the last call, oldest first; nothing is left noted.
std::vector<LeftUndone> takeLeftUndone();

} // namespace Operations
