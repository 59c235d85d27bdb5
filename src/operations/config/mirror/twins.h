// The two arrays that a split leaves, and the logical drives that correspond on them.
#pragma once

#include "commands/drive_maps/drive_map.h"
#include "core/device_queries.h"
#include "core/operation_return.h"
#include "schema/visitors.h"

#include <cstdint>
#include <functional>
#include <span>

namespace Operations {

struct Twins {
    std::shared_ptr<Schema::LogicalDrive> own;
    std::shared_ptr<Schema::LogicalDrive> other;
};

Core::Devices<Schema::LogicalDrive> logicalDrivesByOffset(const Schema::Array& array);

/// The logical drives of both arrays side by side, by ascending offset. Empty unless they have the same number.
std::vector<Twins> pairLogicalDrives(const Schema::Array& own, const Schema::Array& other);

/// The other arrays of the controller, in tree order, whose logical drives are the healthy halves of this one's.
Core::Devices<Schema::Array> findOtherHalves(const Schema::Array& array);

/// The failure for arrays that were not split from one another.
Core::OperationReturn noSignatureMatch();

/// What a pair of twins is to become.
struct JoinedMirror {
    const DriveMap& drives;
    bool isThreeWay;
};

/// One pair of a join: the logical drive that stays, and the one that it absorbs, whose contents it replaces and
/// whose number goes.
struct JoinedPair {
    std::uint16_t kept;
    std::uint16_t absorbed;
};

using JoinStep = std::function<Core::OperationReturn(const JoinedPair&, const JoinedMirror&)>;

/// Whether the join keeps the twin of this array (`own`), and so absorbs the other's.
using KeepsOwn = std::function<bool(const Twins&)>;

/// Runs `join` for one pair after the other, up to the first that fails or that cannot be joined. Sends nothing where
/// the host uses a logical drive that would be absorbed, or where it cannot tell. A boot volume that names a logical
/// drive that a join absorbed names the one that stays in its place from then on, which the result says; where the
/// boot settings could not be changed, that is noted as left undone.
Core::OperationReturn joinEachPair(const Schema::Array& own, const Schema::Array& other, const KeepsOwn& keepsOwn,
                                   const JoinStep& join);

/// A split or a join of the logical drives `numbers`, one after the other, that failed after the first `made` of them
/// were split or joined: names those that were and those that were not. Where all were, what failed came after the
/// change, and where none was, nothing was changed.
Core::OperationReturn cutShortAfter(Core::OperationReturn failed, std::span<const std::uint16_t> numbers,
                                    std::size_t made);

} // namespace Operations
