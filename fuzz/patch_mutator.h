// A mutator of the device-answer targets' inputs that knows the patch format of fuzz_server.h.
//
// An offset in the data is taken modulo the transfer, so a patch that the engine places at random seldom lands in an
// answer much shorter than its transfer, and hardly ever on the one byte of a count in a long answer. This mutator
// remembers what the answers of earlier inputs of the same prefix looked like, by the answer's number, and aims a patch
// at the fields that decide how an answer is read: its header, and the bytes of its answered part that hold small
// numbers (lengths, counts and offsets, where text and empty space do not), with the values at the edges of such a
// field; and it sets the counts and lengths of how a command ended to values at the edges of the transfer. The offsets,
// lengths and counts that the payload declarations name in a controller's answer are aimed at wherever they lie, with
// values at, just past and far past the end of the answer and of the buffer. And it remembers what the tool compared
// while it read each answer: a byte that it compared with a limit, as an index with the size of a table, gets the
// values next to that limit, where only the limit itself may be the one that is not checked. It also remembers the
// sense with which an answer ended, and gives that answer the same sense with one of its lengths or codes changed: a
// sense of a form that the tool parses, such as a descriptor that holds the registers of an ATA pass-through, is hardly
// built at random. Now and then it overwrites a run of bytes anywhere in the data of any answer seen, each answer as
// likely: a discovery takes hundreds of answers at a few inputs a second, too few for one field of each. A patch may
// land on any answer seen, however far beyond the patch before: the input then hops there over patches that leave the
// answers they land on as they were. Half of its mutations, and every one that it cannot make, are left to the engine's
// own, so that the patches still reach all that they reached before.

#pragma once

#include "sim/server.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Fuzz {

/// A number in an answer that the declaration of its payload names an offset, a length or a count.
struct DeclaredField {
    std::uint16_t offset = 0;
    std::uint8_t width = 1; ///< In bytes, in the controller's byte order (little-endian).
    /// Of how many fields this is one, as an element of the arrays that hold it; 1 for a field alone. An aim takes a
    /// field alone as often as all the elements of an array together.
    std::uint16_t copies = 1;

    /// The same place.
    bool operator==(const DeclaredField& other) const { return offset == other.offset && width == other.width; }
};

/// A comparison of two numbers that the tool made while it read an answer, as the engine's tracing reports it.
struct Comparison {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint8_t width = 0;    ///< Of the numbers compared, in bytes.
    bool firstIsFixed = false; ///< The first is a constant of the code, such as the size of a table.
};

/// What an answer looked like when it was last seen.
struct AnswerShape {
    std::size_t transfer = 0;            ///< The size of the command's whole transfer.
    std::size_t answered = 0;            ///< So much of it the device answered.
    std::vector<std::uint8_t> bytes;     ///< The answered part, as far as it is kept.
    std::vector<std::uint16_t> fields;   ///< The offsets in `bytes` of those that hold small numbers.
    std::uint8_t status = 0;             ///< The SCSI status with which the command ended.
    std::vector<std::uint8_t> sense;     ///< The sense with which it ended, as far as a patch's payload holds it.
    std::vector<DeclaredField> declared; ///< Of a controller's answer, within `bytes`.
    std::vector<Comparison> compared;    ///< Made from this answer's arrival until the next one's, some of them.
};

/// The shapes of the answers of the inputs that began with one prefix (the bytes before the patches), by the number of
/// the answer from 0.
using AnswerShapes = std::vector<AnswerShape>;

/// So many prefixes keep their shapes at once; a new one takes the place of the one observed or mutated least lately.
/// Each byte of a prefix may decide which commands are sent, so every aim uses the shapes of the whole prefix: the
/// answers of a read under one setting are not those under another. The engine mutates the prefixes too, and a shape
/// may hold some kilobytes, so the number of them is bounded.
inline constexpr std::size_t kMostPrefixes = 1024;

/// From now on, until the server's injections are cleared, every answer's shape is kept under `prefix`, as the server
/// delivers it before a patch changes it. Must be called before `patchAnswers`.
void observeAnswers(Sim::Server& server, std::span<const std::uint8_t> prefix);

/// The offsets, lengths and counts that the payloads of the library's dictionary of the same size declare, or whose
/// declared total length (`dwTotalStructureLength`) the answer gives as its transfer: the library learns so how long a
/// controller's answer is, and an extended controller appends to the payload. Only the numbers: text and reserved
/// bytes are no such field. Empty before the library has started, which fills the dictionary.
std::vector<DeclaredField> declaredFields(std::span<const std::uint8_t> answer, std::size_t transfer);

/// So many more comparisons are noted under the answer that came last: those that the tool makes first after an answer
/// are its parser's. 0 while no answers are observed. The engine's tracing tests it before each call of
/// `noteComparison`, since the library makes far more comparisons than are noted.
inline unsigned comparisonsToNote = 0;

/// Records a comparison of the tool under the answer that came last, while `comparisonsToNote` is not 0; the engine's
/// tracing of comparisons calls it (traced_comparisons.cpp).
void noteComparison(std::uint64_t first, std::uint64_t second, unsigned width, bool firstIsFixed);

/// Those kept under `prefix`; empty where none is.
const AnswerShapes& answerShapes(std::span<const std::uint8_t> prefix);

/// The engine's own mutation, which may change `data` in place up to `maxSize` bytes, and returns the new size.
using EngineMutation = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t maxSize);

/// Mutates an input of `size` bytes in place, up to `maxSize`, and returns its new size. Its patches follow
/// `prefixSize` bytes, under which its answers' shapes are kept.
std::size_t mutatePatches(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                          std::size_t prefixSize, EngineMutation engine);

} // namespace Fuzz
