// The simulated server that the device-answer targets fuzz, and the format in which an input patches its answers.
//
// An answer is that of a command that brings data in: its data, and how the command ended, as a driver reports it to
// the tool. The patches are a list, each of four bytes and a payload:
//   skip (1): so many answers pass before the one that the patch changes, counted from the one that the patch before
//     changed, or from the first answer. With skip 0 several patches change one answer, in their order.
//   place (2, little-endian): below 0xFF00 an offset in the data, taken modulo the size of the transfer. From 0xFF00
//     on, the low byte chooses, modulo their number, a part of how the command ended, in the order of `Part`. Where
//     the payload is a number, it is little-endian, of up to eight bytes, and an empty payload is 0.
//   length (1): so many payload bytes. In the data they overwrite the answer from the offset on, and length 0 cuts the
//     answer short at the offset.
// The patches follow the bytes that choose what runs: in the discovery target the library's settings (1 byte,
// `DiscoverySettings`), in the device target the read and its settings (3 bytes).

#pragma once

#include "sim/server.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

/// What of an answer a patch changes, and what its payload means there.
enum class Part {
    Data,
    Status,      ///< The SCSI status, the payload's first byte. The command fails unless it is GOOD (0).
    Sense,       ///< The sense bytes, the whole payload.
    SenseLength, ///< The length of sense data that the driver reports, even beyond what there is or has room.
    Transferred, ///< The count of bytes that the driver reports moved, even beyond the transfer.
    ReturnCode,  ///< That of a CSMI request.
    /// The command fails and delivers none of its data. The payload's first byte is the SCSI status; an empty
    /// payload, or GOOD, is CHECK CONDITION, which comes with the sense of a hardware error and another status with
    /// none, whatever sense, counts or return code the answer had: it fails in the terms of every transport. Without a
    /// second payload byte, or with 0 there, the caller's buffer keeps what it held before and 0 bytes are reported
    /// moved. Otherwise the failure is stale: the buffer holds `kStaleMarker`, over and over, as a bus may leave what
    /// an earlier transfer put in a buffer of its own, and the whole transfer is reported moved, as by a transfer that
    /// failed part of the way. A tool that honours the status reads neither. The controller's identify of a physical
    /// drive is the one exception: the library takes what the controller returned even when it failed, so there the
    /// failure is one without data, stale or not.
    Nothing,
};

/// What a stale failure leaves in the whole buffer, repeated and cut at its end: upper-case letters in an order that no
/// answer of the fuzz server holds, so that a text of them in the tree can only have come from there.
inline constexpr std::string_view kStaleMarker = "JQXZK";

/// The bytes before a patch's payload: its skip, place and length.
inline constexpr std::size_t kPatchHeaderSize = 4;
/// The first place that chooses a part of how the command ended rather than an offset in the data.
inline constexpr std::size_t kFirstOutcomePlace = 0xFF00;
/// The parts of how a command ended are those after `Part::Data`, up to this one.
inline constexpr Part kLastPart = Part::Nothing;
/// The parts of how a command ended, all but the data.
inline constexpr std::size_t kOutcomeParts = static_cast<std::size_t>(kLastPart);

struct Patch {
    Part part = Part::Data;
    std::size_t offset = 0;          ///< In the data.
    std::vector<std::uint8_t> bytes; ///< In the data, empty: cut the answer at the offset.
};

/// By the number of the answer, from 1.
using Patches = std::map<unsigned, std::vector<Patch>>;

/// What a patch at `place` changes.
Part partAt(std::size_t place);

/// A patch as the input holds it.
struct EncodedPatch {
    std::uint8_t skip = 0;
    std::uint16_t place = 0;
    std::span<const std::uint8_t> payload; ///< In the input.
};

/// The patches of an input, in its order. A patch cut off by the end of the input is dropped.
std::vector<EncodedPatch> encodedPatchesFrom(std::span<const std::uint8_t> input);

/// A patch cut off by the end of the input is dropped.
Patches patchesFrom(std::span<const std::uint8_t> input);

/// Whether a command has an answer that the patches count: it brings data in.
bool countsAsAnswer(const Sim::Request& request);

/// What a stale failure leaves in the caller's buffer: the stale bytes, or, to compare with them, what it held.
enum class StaleFill { Marker, Kept };

/// The numbers of the answers that ended in a stale failure, in their order: those whose last patch is a stale
/// `Part::Nothing`. A patch after it in the same answer may turn the failure into something that the tool may take as
/// an answer, so that answer is not counted.
using StaleAnswers = std::vector<unsigned>;

/// From now on, until its injections are cleared, the server's answers are patched, counted from the next one.
/// `patches` must outlive that. The answers that ended in a stale failure are added to what it returns as they come.
std::shared_ptr<const StaleAnswers> patchAnswers(Sim::Server& server, const Patches& patches,
                                                 StaleFill fill = StaleFill::Marker);

/// The library's settings that decide what a discovery reads, as the first byte of an input of the discovery target
/// holds them. 0 is the library as it starts; bit by bit, from the lowest:
///   0: the command cache on, every controller taking part, so that answers are kept and served from it.
///   1-2: the mask of controller models, naming the model of the first controllers: 1 allows only that model, 2 all
///     but it, 3 none (a type that is neither). A controller that the mask does not allow is a plain host bus adapter.
///   3: generic controller support: a controller that the catalogue lacks goes by the generic name, where else it is a
///     plain host bus adapter.
///   4: no rescan of the buses before a discovery.
///   5: the switches of the capability mask that are off as the library starts, on.
///   6: those that are on as it starts, off.
/// Bit 7 is ignored. They are the library's process state, so Core::resetProcessState() restores the library's own.
class DiscoverySettings {
public:
    static constexpr std::uint8_t kCommandCache = 1U << 0;
    static constexpr std::uint8_t kOnlyTheNamedModel = 1U << 1;
    static constexpr std::uint8_t kAllButTheNamedModel = 1U << 2;
    static constexpr std::uint8_t kNoModel = kOnlyTheNamedModel | kAllButTheNamedModel;
    static constexpr std::uint8_t kGenericControllers = 1U << 3;
    static constexpr std::uint8_t kNoRescanBeforeDiscovery = 1U << 4;
    static constexpr std::uint8_t kSwitchesOffAtStartOn = 1U << 5;
    static constexpr std::uint8_t kSwitchesOnAtStartOff = 1U << 6;

    explicit DiscoverySettings(std::uint8_t bits = 0) : m_bits(bits) {}

    /// Before the discovery, once the library has started.
    void apply() const;

private:
    std::uint8_t m_bits;
};

/// One of each kind of device, complete, with a clock that starts at zero, and a controller that the catalogue lacks,
/// last of all.
Sim::Machine fuzzMachine();

/// The same but the controller that the catalogue lacks, and the controllers, drives and adapters of each family,
/// model, firmware, feature and mode that decides how a read of a device runs once the discovery has found it.
Sim::Machine fuzzReadsMachine();

/// The prefix of the semaphores of a server of this process, so that workers side by side do not share them.
std::string lockPrefix();

} // namespace Fuzz
