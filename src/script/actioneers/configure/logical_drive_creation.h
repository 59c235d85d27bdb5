#pragma once

#include "core/fwd.h"
#include "operations/info/array/extent_layout.h"
#include "schema/visitors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CError;

/// Values are those that statements hold. An empty one asks for the default.
struct LogicalDriveRequest {
    std::string number; ///< For reports only.
    std::uint16_t count = 1;

    std::string raid;
    std::string parityGroups = "1";
    std::string stripeBlocks;
    std::string sectors;
    std::string size;       ///< A number is the size of each logical drive; "MAX" and the like are shared among them.
    std::string sizeBlocks; ///< Shared among them.

    std::string accelerator;
    std::string acceleration; ///< Of the array.
    std::string parityInitialization;
    std::string overprovisioning;
    std::string plaintext;

    bool isCaching = false;
    std::string cachedDrive; ///< Its number, counted from 1.
    std::string cacheWritePolicy;
};

/// Tests the request against what the array offers, creates the logical drives and rediscovers the controller. An
/// option that is not offered costs a warning only. False after an error; a new array is then dropped again if the
/// layout or the creation was at fault.
[[nodiscard]] bool createLogicalDrive(const Core::DevicePtr& array, const LogicalDriveRequest& request, CError& errors);

/// What the creation makes of a data logical drive section on an array that is planned.
struct PlacedVolumes {
    std::uint64_t blocks = 0;                      ///< The size of each, as the controller will report it.
    std::vector<Operations::VolumeExtent> extents; ///< Where they lie, in the order of their making.
    std::string raid;                              ///< Their level, the default where the request names none.
    std::uint16_t driveCount = 0;                  ///< The data drives of the array.
    std::uint8_t parityGroups = 0;                 ///< Counted only at a level that has them.
    std::uint16_t stripeSize = 0;                  ///< Their strip, in blocks.
    /// Where the strip that the controller chooses sets where they lie: `extents` are then those under the strip that
    /// leaves the least room behind them.
    bool isLeastRoom = false;
};

/// The tests of createLogicalDrive of a data logical drive's layout and size on an array that is planned outside the
/// tree for `controller`, against what its creation offers there, and the warnings that it gives there of the options
/// that the offer lacks, where `holdsLogicalDrives` tells whether earlier sections have put logical drives on it, and
/// `takesRapidParity` whether its drives take rapid parity initialisation, where that is known, and
/// `existingLogicalDrives` how many the controller holds before these, where their count is to be judged. Nothing after
/// the report that createLogicalDrive would give.
[[nodiscard]] std::optional<PlacedVolumes>
checkLogicalDriveLayout(Schema::Array& planned, Schema::ArrayController& controller, LogicalDriveRequest request,
                        CError& errors, bool holdsLogicalDrives = false, std::optional<bool> takesRapidParity = {},
                        std::optional<std::uint16_t> existingLogicalDrives = {});

/// The smallest and largest size, in blocks, that the creation of a data logical drive offers.
struct OfferedSizes {
    std::uint64_t minimum = 0;
    std::uint64_t maximum = 0;
};

/// What the creation of a data logical drive of the request's layout offers on an array that is planned outside the
/// tree for `controller`, under the layout that it settles on, as checkLogicalDriveLayout judges the size by. Nothing
/// after the report that createLogicalDrive would give of a layout that it does not offer.
[[nodiscard]] std::optional<OfferedSizes> checkOfferedSizes(Schema::Array& planned, Schema::ArrayController& controller,
                                                            LogicalDriveRequest request, CError& errors);

/// What the creation of a cache volume of the request's level offers, by `offered`, on the logical drive that it
/// caches, of `cachedBlocks`, as checkCachingLogicalDriveLayout judges the size by; nothing where it offers no such
/// level.
[[nodiscard]] std::optional<OfferedSizes> offeredCacheSizes(const Core::CapabilityPtr& offered,
                                                            std::uint64_t cachedBlocks, LogicalDriveRequest request);

/// The tests of createLogicalDrive of a cache volume's level against `offered`, what its creation offers on the logical
/// drive that it caches, of `cachedBlocks`; and, where `caching` is the caching array as the creation will find it
/// (null: its room is not known), of their size. Where the size is judged and the level's strip is the creation's own,
/// or every strip that the controller takes at that level puts their end at the same block, `placed` says where they
/// will lie on the caching array; where those strips put it apart, `placed` holds their place under the strip that
/// leaves the least room behind them, marked so. Where the room is not known but `hasSizeAtMost` says that the offer's
/// size limits hold at most, as where the room and the caching memory of an earlier cache volume are not counted, a
/// size beyond them is refused all the same. False after the report that createLogicalDrive would give.
[[nodiscard]] bool checkCachingLogicalDriveLayout(const Core::CapabilityPtr& offered, std::uint64_t cachedBlocks,
                                                  LogicalDriveRequest request, const Schema::Array* caching,
                                                  bool hasSizeAtMost, Core::Device& controller,
                                                  std::optional<PlacedVolumes>& placed, CError& errors);

/// Reports a cache volume whose size fits under some of the strips that the controller may choose for the cache volumes
/// before it and not under others, as the trial of -reset refuses it.
void reportCacheRoomUnknown(const LogicalDriveRequest& request, CError& errors);

/// What the creation of a logical drive judges a PLAINTEXT statement by: the controller's encryption.
struct PlaintextState {
    bool isExpress = false;
    bool isModeRead = true; // whether the reading told if the controller is in express mode
    bool isSetUp = false;   // its crypto officer password is set
    bool isLoggedIn = false;
    bool isSupported = false;
    bool isEnabled = false;
    bool allowsPlaintext = false;

    /// As the tree shows the controller.
    static PlaintextState of(const Core::Device& controller);
};

/// The test of createLogicalDrive of the request's PLAINTEXT statement, on a controller in that state. False after the
/// report that createLogicalDrive would give.
[[nodiscard]] bool checkPlaintext(const PlaintextState& controller, const LogicalDriveRequest& request, CError& errors);

/// The report of createLogicalDrive where the array takes no new logical drive for `reason`, or where the logical
/// drive that a cache is for is not there (null).
void reportLogicalDriveRefused(const LogicalDriveRequest& request, const std::string* reason, CError& errors);
/// The report of createLogicalDrive where the creation fails with `result`.
void reportLogicalDriveFailed(const LogicalDriveRequest& request, const Core::OperationReturn& result, CError& errors);
