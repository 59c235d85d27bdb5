// The controller's performance counters.
#pragma once

#include "commands/payloads/payload.h"

// clang-format off
#define VOLUME_PROFILE_DATA_ROWS(F)            \
    F(0, KV_DWORD, dwDate)                     \
    F(4, KV_QWORD, qwReadRequest, 24)          \
    F(196, KV_QWORD, qwWriteRequest, 24)       \
    F(388, KV_QWORD, qwBlocksRead, 24)         \
    F(580, KV_QWORD, qwBlocksWritten, 24)      \
    F(772, KV_QWORD, qwCacheHits, 24)          \
    F(964, KV_QWORD, qwFlushRequest, 24)       \
    F(1156, KV_QWORD, qwPostedWriteByPass, 24) \
    F(1348, KV_RESERVED, reserved, 392)
PAYLOAD(VOLUME_PROFILE_DATA, 1740);

#define VOLUME_PROFILE_DATA_TOTAL_ROWS(F)            \
    F(0, VOLUME_PROFILE_DATA, volumeProfileData, 14) \
    F(24360, KV_DWORD, dwStartDate)                  \
    F(24364, KV_DWORD, dwStartTime)
PAYLOAD(VOLUME_PROFILE_DATA_TOTAL, 24368);

#define PMS_RECORD_ROWS(F)                           \
    F(0, KV_DWORD, dwSampleInterval)                 \
    F(4, KV_DWORD, dwStructureVersion)               \
    F(8, KV_DWORD, dwVolumeMask)                     \
    F(12, KV_DWORD, dwPercentBusy)                   \
    F(16, KV_DWORD, dwCommandListCount)              \
    F(20, KV_DWORD, dwAvgCommandListLatency)         \
    F(24, KV_DWORD, dwPercentActive)                 \
    F(28, KV_DWORD, dwLogicalRequestCount)           \
    F(32, KV_DWORD, dwMaxOutstandingCmdLists)        \
    F(36, KV_DWORD, dwAvgFreePhysicalRequests)       \
    F(40, KV_DWORD, dwAvgFreeLogicalRequests)        \
    F(44, KV_DWORD, dwAvgFreeTotalXbufSectors)       \
    F(48, KV_DWORD, dwAvgFreeLargestXbufSectors)     \
    F(52, KV_DWORD, dwAvgFreeProcessorRAM)           \
    F(56, KV_DWORD, dwAvgLockedStripes)              \
    F(60, KV_DWORD, dwAvgLockedStripesWaiting)       \
    F(64, KV_DWORD, dwMaxDMAXferQueueDepth)          \
    F(68, KV_DWORD, dwPercentTimeWaitingForDMA)      \
    F(72, KV_DWORD, dwTotalStructureLength)          \
    F(76, KV_WORD, wMaxLogicalDrivesSupported)       \
    F(78, KV_WORD, wMaxPhysicalDrivesSupported)      \
    F(80, KV_DWORD, dwOffsetToVolumeData)            \
    F(84, KV_DWORD, dwOffsetToPhysicalData)          \
    F(88, KV_DWORD, dwFixedFieldsLength)             \
    F(92, KV_DWORD, dwAvgWriteCacheSectorsAvailable) \
    F(96, KV_DWORD, dwAvgDirtyCacheLines)            \
    F(100, KV_WORD, wSizeOfStructureVolumeData)      \
    F(102, KV_WORD, wSizeOfStructurePhysicalData)    \
    F(104, KV_RESERVED, reserved1, 5360)
/// A performance sample. PmsSampleLayout finds the drives' records in it.
PAYLOAD(PMS_RECORD, 5464);

#define PMS_VOLUME_DATA_ROWS(F)                         \
    F(0, KV_DWORD, dwLogicalWrites)                     \
    F(4, KV_DWORD, dwLogicalReads)                      \
    F(8, KV_DWORD, dwAvgQueueDepth)                     \
    F(12, KV_DWORD, dwCacheHits)                        \
    F(16, KV_DWORD, dwCacheMisses)                      \
    F(20, KV_DWORD, dwReadAheadSectorCount)             \
    F(24, KV_DWORD, dwSectorsRead)                      \
    F(28, KV_DWORD, dwSectorsWritten)                   \
    F(32, KV_DWORD, dwUnalignedReads)                   \
    F(36, KV_DWORD, dwUnalignedWrites)                  \
    F(40, KV_DWORD, dwNonSeqReads)                      \
    F(44, KV_DWORD, dwNonSeqWrites)                     \
    F(48, KV_DWORD, dwAvgReadLatency)                   \
    F(52, KV_DWORD, dwAvgWriteLatency)                  \
    F(56, KV_DWORD, dwMaxReadRequestLatency)            \
    F(60, KV_DWORD, dwMaxWriteRequestLatency)           \
    F(64, KV_DWORD, dwPostedWrites)                     \
    F(68, KV_DWORD, dwFlushWriteRequests)               \
    F(72, KV_DWORD, dwSectorsFlushed)                   \
    F(76, KV_DWORD, dwVolumeFlags)                      \
    F(80, KV_DWORD, dwFlushReadRequests)                \
    F(84, KV_DWORD, dwCoalescedRequests)                \
    F(88, KV_RESERVED, reserved1, 8)                    \
    F(96, KV_DWORD, dwReadRequestCountsBySize, 12)      \
    F(144, KV_DWORD, dwWriteRequestCountsBySize, 12)    \
    F(192, KV_DWORD, dwReadRequestCountsByLBAZone, 16)  \
    F(256, KV_DWORD, dwWriteRequestCountsByLBAZone, 16)
/// The performance counters of one logical drive.
PAYLOAD(PMS_VOLUME_DATA, 320);

#define PMS_PHYSICAL_DATA_ROWS(F)                    \
    F(0, KV_DWORD, dwReadRequests)                   \
    F(4, KV_DWORD, dwWriteRequests)                  \
    F(8, KV_DWORD, dwMaxQueueDepth)                  \
    F(12, KV_DWORD, dwAvgRequestLatency)             \
    F(16, KV_DWORD, dwMaxRequestLatency)             \
    F(20, KV_DWORD, dwMaxWaitTimeBetweenCompletions) \
    F(24, KV_DWORD, dwPhysicalFlags)                 \
    F(28, KV_RESERVED, reserved1, 24)
/// The performance counters of one physical drive.
PAYLOAD(PMS_PHYSICAL_DATA, 52);
// clang-format on
