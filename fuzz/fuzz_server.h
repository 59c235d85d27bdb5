// The simulated server that the device-answer targets fuzz, and the format in which an input patches its answers.
//
// The patches are a list, each of four bytes and a payload:
//   skip (1): so many answers stay as they are, after the one that the patch before has changed; an answer is that of a
//     command that brings data in;
//   offset (2, little-endian): taken modulo the size of the transfer;
//   length (1): so many payload bytes overwrite the answer from the offset on. Length 0 cuts the answer short there.

#pragma once

#include "sim/server.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Fuzz {

struct Patch {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes; ///< Empty: cut the answer at the offset.
};

/// By the number of the answer, from 1.
using Patches = std::map<unsigned, Patch>;

/// A patch cut off by the end of the input is dropped.
Patches patchesFrom(std::span<const std::uint8_t> input);

/// From now on, until its injections are cleared, the server's answers are patched, counted from the next one.
/// `patches` must outlive that.
void patchAnswers(Sim::Server& server, const Patches& patches);

/// One of each kind of device, complete, with a clock that starts at zero.
Sim::Machine fuzzMachine();

/// The prefix of the semaphores of a server of this process, so that workers side by side do not share them.
std::string lockPrefix();

} // namespace Fuzz
