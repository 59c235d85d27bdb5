#pragma once

#include <cstdint>

/// What the index of a command names. A command for a physical drive goes to the controller, with the drive's
/// number in its parameters.
enum class To { Controller, LogicalDrive };

/// When a sense command first asks the controller how long its answer is (dwTotalStructureLength).
enum class Probe {
    None,
    Always,   ///< Until a probe succeeds.
    Once,     ///< Only the first time: a probe that fails leaves the default length as the learned one.
    Extended, ///< Only on a controller with more drives than the fixed members have room for.
};

/// The count in the command block of a command that moves one block of a logical drive.
inline constexpr uint32_t kOneBlock = 1;

/// The facts about one controller command. Its default transfer length is the size of its payload; its direction
/// belongs to the command template, since some traits go both ways.
template <uint8_t Opcode, To Addressee, class PayloadType, Probe ProbeRule = Probe::None, uint32_t Extra = 0>
struct Trait {
    using Payload = PayloadType;
    static constexpr uint8_t opcode = Opcode;
    static constexpr To to = Addressee;
    static constexpr Probe probe = ProbeRule;

    /// Replaces the transfer length in the command block, unless it is 0.
    static constexpr uint32_t extra = Extra;

    /// Has nothing to do on any host: the members of a payload convert themselves.
    static void convertByteOrder(Payload*, int /*direction*/) {}
};
