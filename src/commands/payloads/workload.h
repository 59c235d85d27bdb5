// What a drive records of the work it has done. These are the drives' own logs, not payloads of the controllers'
// command set, so the dictionary does not list them and their offsets are checked here.
#pragma once

#include "commands/payloads/payload.h"

#include <cstddef>
#include <cstdint>

// The order of the drives' own logs.
using KV_BE_WORD = Common::Be<uint16_t>;
using KV_BE_QWORD = Common::Be<uint64_t>;

// clang-format off
// The vendor workload log, which the ATA log and the SCSI log page share. Its numbers are big-endian; the SCSI command
// turns the three counters around, so they come in `Counter16` and `Counter64`. The utilization is in hundredths of a
// percent.
#define WORKLOAD_LOG_LAYOUT(F, Counter16, Counter64, tail) \
    F(0, KV_RESERVED, reserved1, 18)                     \
    F(18, KV_BE_WORD, wPowerOnHours)                     \
    F(20, KV_RESERVED, reserved2)                        \
    F(21, Counter16, wRatedTerabytesPerYear)             \
    F(23, KV_RESERVED, reserved3, 3)                     \
    F(26, KV_BE_WORD, wUtilization)                      \
    F(28, KV_RESERVED, reserved4, 8)                     \
    F(36, Counter64, qwBlocksRead)                       \
    F(44, Counter64, qwBlocksWritten)                    \
    F(52, KV_RESERVED, reserved5, tail)

#define WORKLOAD_LOG_ROWS(F) WORKLOAD_LOG_LAYOUT(F, KV_BE_WORD, KV_BE_QWORD, 460)
/// The log as the ATA log page holds it.
PAYLOAD(WORKLOAD_LOG, 512);

#define WORKLOAD_LOG_PAGE_ROWS(F) WORKLOAD_LOG_LAYOUT(F, KV_WORD, KV_QWORD, 208)
/// The log as the SCSI log page command returns it.
PAYLOAD(WORKLOAD_LOG_PAGE, 260);

// The general page of the ATA device statistics log. Each statistic is 8 bytes, with its flags in the top byte.
#define GENERAL_STATISTICS_ROWS(F)             \
    F(0, KV_QWORD, qwHeader)                   \
    F(8, KV_QWORD, qwPowerCycles)              \
    F(16, KV_QWORD, qwPowerOnHours)            \
    F(24, KV_QWORD, qwLogicalSectorsWritten)   \
    F(32, KV_QWORD, qwWriteCommands)           \
    F(40, KV_QWORD, qwLogicalSectorsRead)      \
    F(48, KV_QWORD, qwReadCommands)            \
    F(56, KV_RESERVED, reserved, 456)
PAYLOAD(GENERAL_STATISTICS, 512);
// clang-format on

#define WORKLOAD_OFFSET_CHECK(offset, Type, name, ...) static_assert(offsetof(Checked, name) == (offset), #name);
#define WORKLOAD_OFFSETS(Name)             \
    namespace Name##_OFFSETS               \
    {                                      \
        using Checked = Name;              \
        Name##_ROWS(WORKLOAD_OFFSET_CHECK) \
    }
WORKLOAD_OFFSETS(WORKLOAD_LOG)
WORKLOAD_OFFSETS(WORKLOAD_LOG_PAGE)
WORKLOAD_OFFSETS(GENERAL_STATISTICS)
#undef WORKLOAD_OFFSETS
#undef WORKLOAD_OFFSET_CHECK

/// The value of a statistic of the general page; the hours are counted in 32 bits, the sectors in 48.
inline constexpr std::uint64_t kStatisticHoursMask = 0xFFFF'FFFF;
inline constexpr std::uint64_t kStatisticSectorsMask = 0xFFFF'FFFF'FFFF;
