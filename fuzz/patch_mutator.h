// A mutator of the device-answer targets' inputs that knows the patch format of fuzz_server.h.
//
// An offset in the data is taken modulo the transfer, so a patch that the engine places at random seldom lands in an
// answer much shorter than its transfer, and hardly ever on the one byte of a count in a long answer. This mutator
// remembers what the answers of earlier inputs looked like, by the answer's number, and aims a patch at the fields that
// decide how an answer is read: its header, and the bytes of its answered part that hold small numbers (lengths,
// counts and offsets, where text and empty space do not), with the values at the edges of such a field; and it sets the
// counts and lengths of how a command ended to values at the edges of the transfer. It also remembers the sense with
// which an answer ended, and gives that answer the same sense with one of its lengths or codes changed: a sense of a
// form that the tool parses, such as a descriptor that holds the registers of an ATA pass-through, is hardly built at
// random. Now and then it overwrites a run of bytes anywhere in the data of any answer seen, each answer as likely: a
// discovery takes hundreds of answers at a few inputs a second, too few for one field of each. A patch may land on any
// answer seen, however far beyond the patch before: the input then hops there over patches that leave the answers they
// land on as they were. Half of its mutations, and every one that it cannot make, are left to the engine's own, so that
// the patches still reach all that they reached before.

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
    std::size_t answered = 0;          ///< So much of it the device answered.
    std::vector<std::uint8_t> bytes;   ///< The answered part, as far as it is kept.
    std::vector<std::uint16_t> fields; ///< The offsets in `bytes` of those that hold small numbers.
    std::uint8_t status = 0;           ///< The SCSI status with which the command ended.
    std::vector<std::uint8_t> sense;   ///< The sense with which it ended, as far as a patch's payload holds it.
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
