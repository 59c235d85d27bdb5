#pragma once

// The numbers of a script and those of the device model. Scripts count logical drives from 1, sizes in MiB and stripes
// in KiB; the device model counts from 0 and in blocks. A number too large for its type saturates, so that a range
// check refuses it; a text that is no number reads as 0.

#include "common/capacity.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

/// What a size saturates at. No device is that large.
inline constexpr std::uint64_t kSaturatedSize = std::numeric_limits<std::uint64_t>::max();

/// Skips white space, takes one sign and reads digits up to the first other character.
int parseInteger(const std::string& text);

/// As parseInteger, for sizes. A negative size saturates too.
std::uint64_t parseSize(const std::string& text);
std::uint64_t multiplySize(std::uint64_t size, std::uint64_t factor);

std::string toZeroBasedText(const std::string& number);
std::string toOneBasedText(const std::string& number);

/// As the two above, for a text that may have a fraction or an exponent. The result is cut towards zero.
std::string toZeroBasedDecimalText(const std::string& number);
std::string toOneBasedDecimalText(const std::string& number);

/// Empty, "*", "MAX" or "MAXMBR".
bool asksForLargestSize(std::string_view size);

/// Whether `text` is a whole number of units of `blocksPerUnit` blocks each, whose blocks a size can hold.
bool isWholeSize(std::string_view text, std::uint64_t blocksPerUnit);
/// Whether parseSize reads a size of that many units from `text` rather than 0 or a saturated one: digits, after white
/// space and a plus sign, up to the first other character (`1020MB` is 1020), whose blocks a size can hold.
bool readsAsSize(std::string_view text, std::uint64_t blocksPerUnit);

/// The blocks that a logical drive is to get. `sizeBlocks` wins over `size`, which is in MiB or asks for all that is
/// possible: empty, "*" or "MAX", or "MAXMBR" for all that a master boot record can describe.
std::uint64_t getRequestedSizeBlocks(const std::string& size, const std::string& sizeBlocks,
                                     const std::string& maximumBlocks);

/// The whole MiB that hold `blocks`: the least size in MiB that a script can ask for, where a logical drive may be no
/// smaller than `blocks`.
std::uint64_t leastMebibytesHolding(std::uint64_t blocks);

/// Empty unless the size is a multiple of 8 KiB from 8 to 4096.
std::string stripeSizeToBlocks(const std::string& kibibytes);

/// Empty unless the count is positive.
std::string blocksToStripeSize(const std::string& blocks);

/// Only the letters A to Z, or nothing at all.
bool isUpperCaseWord(std::string_view text);

/// A to Z give 0 to 25, AA to ZZ 26 to 701, and anything else -1.
int arrayIdToIndex(std::string_view id);

/// Whether an array ID that names none of the controller's arrays asks for a new one: "NEXT", or the letter after
/// those arrays, which end below `nextArrayNumber`.
bool asksForNewArray(std::string_view id, int nextArrayNumber);
