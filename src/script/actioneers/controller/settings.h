#pragma once

// The controller statements that follow the arrays, because a controller keeps its settings with its logical drives.

#include "script/actioneers/sections.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

bool hasControllerSettings(const Section& block);

/// Applies the settings, mostly in script order, up to the first that fails; then flushes the cache, even after a
/// failure; and last sets the port modes. A controller without logical drives gets a warning in place of the settings.
/// False after an error that ends the run.
[[nodiscard]] bool applyControllerSettings(const Section& block, CError& errors);

/// What a controller will hold, of what its settings are judged by, once -reset has cleared it and the script has built
/// on it.
struct RebuiltController {
    bool hasLogicalDrives = false;
    bool cachesOnSsd = false;
    /// The numbers of the logical drives that it will hold, counted from 0 as the controller numbers them, where they
    /// are known.
    std::optional<std::set<std::uint16_t>> logicalDriveNumbers;
    /// Whether some of its logical drives will be either end of an SSD cache pair, and whether one will be able to use
    /// the controller cache (a data logical drive that caches on no SSD and is off the SSD bypass path), where that is
    /// known.
    std::optional<bool> hasCachingLogicalDrives;
    std::optional<bool> hasCacheableDrive;
};

/// The numbers of `count` logical drives numbered in turn from the first, as a cleared controller numbers those that
/// are made on it.
std::set<std::uint16_t> numbersInTurn(std::size_t count);

/// Judges the settings as applyControllerSettings applies them, on the controller as the tree shows it before -reset
/// clears it and as `rebuilt` tells what the script leaves on it, and reports what the apply would report; nothing is
/// sent. Only what turns on the controller alone is judged, and what `rebuilt` tells: what turns on which logical
/// drives it will hold otherwise (those that the boot volumes name) and the port modes are left to the apply. False
/// after an error that ends the run; one that the run goes on after, as it goes on after a share of the cache that the
/// controller does not allow, is reported all the same, so a trial has failed wherever it has reported an error.
[[nodiscard]] bool judgeControllerSettings(const Section& block, const RebuiltController& rebuilt, CError& errors);

/// Whether the controller, as the tree shows it, caches on SSDs.
bool cachesOnSsd(const Core::Device& controller);

/// Judges the spare activation mode that the block asks for, which the run sets once the controller is cleared and
/// again after each array, as judgeControllerSettings judges the settings. False after an error that ends the run.
[[nodiscard]] bool judgeSpareActivation(const Section& block, CError& errors);

/// A port that the controller does not have is passed over.
[[nodiscard]] bool applyPortSettings(const Section& block, CError& errors);
