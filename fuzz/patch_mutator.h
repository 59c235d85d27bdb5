// A mutator of the device-answer targets' inputs that knows the patch format of fuzz_server.h.
//
// An offset in the data is taken modulo the transfer, so a patch that the engine places at random seldom lands in an
// answer much shorter than its transfer, and hardly ever on the one byte of a count in a long answer. This mutator
// remembers what the answers of earlier inputs looked like, by the answer's number, and aims a patch at the fields that
// decide how an answer is read: its header, and the bytes of its answered part that hold small numbers (lengths,
// counts and offsets, where text and empty space do not), with the values at the edges of such a field; and it sets the
// counts and lengths of how a command ended to values at the edges of the transfer. Half of its mutations, and every
// one that it cannot make, are left to the engine's own, so that the patches still reach all that they reached before.

#pragma once

#include "sim/server.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Fuzz {

/// What an answer looked like when it was last seen.
struct AnswerShape {
    std::size_t transfer = 0;          ///< The size of the command's whole transfer.
    std::vector<std::uint8_t> bytes;   ///< The answered part, as far as it is kept.
    std::vector<std::uint16_t> fields; ///< The offsets in `bytes` of those that hold small numbers.
};

/// The shapes of the answers of the inputs that began with one key (the bytes before the patches), by the number of
/// the answer from 0.
using AnswerShapes = std::vector<AnswerShape>;

/// From now on, until the server's injections are cleared, every answer's shape is kept under `key`, as the server
/// delivers it before a patch changes it. Must be called before `patchAnswers`.
void observeAnswers(Sim::Server& server, unsigned key);

/// Those kept under `key`; empty where none was.
const AnswerShapes& answerShapes(unsigned key);

/// The engine's own mutation, which may change `data` in place up to `maxSize` bytes, and returns the new size.
using EngineMutation = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t maxSize);

/// Mutates an input of `size` bytes in place, up to `maxSize`, and returns its new size. Its patches follow
/// `prefixSize` bytes, of which the first, if there is one, is the key of its answers' shapes (otherwise 0).
std::size_t mutatePatches(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                          std::size_t prefixSize, EngineMutation engine);

} // namespace Fuzz
