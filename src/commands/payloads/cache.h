// The controller's cache and the SSD cache volumes.
#pragma once

#include "commands/payloads/payload.h"

#include <algorithm>

// clang-format off
#define FLUSH_DISABLE_CACHE_ROWS(F)  \
    F(0, KV_WORD, wDisableFlag)      \
    F(2, KV_RESERVED, reserved, 510)
/// Flushes the controller's cache (flag 0) or disables it (flag 1).
PAYLOAD(FLUSH_DISABLE_CACHE, 512);

#define CACHE_CONFIG_STATUS_ROWS(F)                        \
    F(0, KV_DWORD, dwCacheDisabledMap)                     \
    F(4, KV_WORD, wReadCacheSize)                          \
    F(6, KV_WORD, wWriteCacheSize)                         \
    F(8, KV_BYTE, bDisableFlag)                            \
    F(9, KV_WORD, wOffsetToExtendedCacheDisabledMap)       \
    F(11, KV_WORD, wOffsetToExtendedCacheFailureMap)       \
    F(13, KV_WORD, wOffsetToExtendedReadCacheDisabledMap)  \
    F(15, KV_BYTE, bCacheConfigurationFlags)               \
    F(16, KV_DWORD, dwTotalStructureLength)                \
    F(20, KV_WORD, wMaximumLogicalDevicesSupported)        \
    F(22, KV_WORD, wOffsetToExtendedWriteCacheDisabledMap) \
    F(24, KV_DWORD, dwFixedStructureLength)                \
    F(28, KV_RESERVED, reserved3, 4)                       \
    F(32, KV_DWORD, dwCacheFlags)                          \
    F(36, KV_WORD, wCacheDisableCode)                      \
    F(38, KV_WORD, wTotalMemorySize)                       \
    F(40, KV_WORD, wBatteryCount)                          \
    F(42, KV_WORD, wBatteryStatus)                         \
    F(44, KV_WORD, wParityReadErrors)                      \
    F(46, KV_WORD, wParityWriteErrors)                     \
    F(48, KV_BYTE, bErrorLog, 160)                         \
    F(208, KV_WORD, wFailedBatteries)                      \
    F(210, KV_BYTE, bBoardPresent)                         \
    F(211, KV_DWORD, dwCacheFailureMap)                    \
    F(215, KV_BYTE, bMaxErrorLogEntries)                   \
    F(216, KV_BYTE, bNVRAMLoadStatus)                      \
    F(217, KV_BYTE, bMemorySizeShiftFactor)                \
    F(218, KV_WORD, wNonBatteryBackedMemorySize)           \
    F(220, KV_BYTE, bMemoryState)                          \
    F(221, KV_BYTE, bCacheAutoRev)                         \
    F(222, KV_WORD, wTotalAvailableMemorySize)             \
    F(224, KV_BYTE, bPercentReadCache)                     \
    F(225, KV_BYTE, bPercentWriteCache)                    \
    F(226, KV_BYTE, bDefaultPercentReadCache)              \
    F(227, KV_BYTE, bDefaultPercentWriteCache)             \
    F(228, KV_WORD, wInstalledBatteries)                   \
    F(230, KV_BYTE, bCacheSupportFlags)                    \
    F(231, KV_BYTE, reserved2)                             \
    F(232, KV_BYTE, bDetailedBatteryStatus, 16)            \
    F(248, KV_BYTE, bDetailedTorbelinHardwareStatus, 8)    \
    F(256, KV_RESERVED, reserved1, 256)
/// The controller's cache and its batteries. Sizes count units of 2^bMemorySizeShiftFactor KiB.
PAYLOAD(CACHE_CONFIG_STATUS, 512);

#define LU_CACHE_SENSE_ROWS(F)            \
    F(0, KV_WORD, wValidDataLength)       \
    F(2, KV_BYTE, bVersion)               \
    F(3, KV_BYTE, bCachingAlgorithm)      \
    F(4, KV_BYTE, bWritePolicy)           \
    F(5, KV_WORD, wPrimaryLUN)            \
    F(7, KV_DWORD, dwCacheLineSizeBlocks) \
    F(11, KV_BYTE, bMaxWriteCommands)     \
    F(12, KV_BYTE, bMaxReadCommands)      \
    F(13, KV_BYTE, bRequestedWritePolicy) \
    F(14, KV_BYTE, bWritePolicyReason)    \
    F(15, KV_RESERVED, reserved1, 49)     \
    F(64, KV_RESERVED, reserved2, 11)     \
    F(75, KV_BYTE, bWarmDepth)            \
    F(76, KV_BYTE, reserved3, 436)
/// The settings of an SSD cache volume.
PAYLOAD(LU_CACHE_SENSE, 512);

#define LU_CACHE_CREATE_ROWS(F)           \
    F(0, KV_WORD, wValidDataLength)       \
    F(2, KV_BYTE, bVersion)               \
    F(3, KV_BYTE, bCachingAlgorithm)      \
    F(4, KV_BYTE, bWritePolicy)           \
    F(5, KV_WORD, wPrimaryLUN)            \
    F(7, KV_DWORD, dwCacheLineSizeBlocks) \
    F(11, KV_BYTE, bMaxWriteCommands)     \
    F(12, KV_BYTE, bMaxReadCommands)      \
    F(13, KV_RESERVED, reserved1, 51)     \
    F(64, KV_RESERVED, reserved2, 11)     \
    F(75, KV_BYTE, bWarmDepth)            \
    F(76, KV_BYTE, reserved3, 436)
/// Creates an SSD cache volume for wPrimaryLUN, or changes its settings.
PAYLOAD(LU_CACHE_CREATE, 512);

#define LU_CACHE_STATS_ROWS(F)                  \
    F(0, KV_WORD, wValidDataLength)             \
    F(2, KV_BYTE, bVersion)                     \
    F(3, KV_BYTE, bCacheState)                  \
    F(4, KV_DWORD, dwDirtyCacheLines)           \
    F(8, KV_QWORD, qwReadCacheHits)             \
    F(16, KV_QWORD, qwReadCacheMissDoLoad)      \
    F(24, KV_QWORD, qwReadCacheMissLoading)     \
    F(32, KV_QWORD, qwReadCacheMissSkip)        \
    F(40, KV_QWORD, qwWriteCacheHits)           \
    F(48, KV_QWORD, qwWriteCacheMissDoLoad)     \
    F(56, KV_QWORD, qwWriteCacheMissLoading)    \
    F(64, KV_QWORD, qwWriteCacheMissSkip)       \
    F(72, KV_DWORD, dwLoadFailures)             \
    F(76, KV_QWORD, qwReadCacheMissTotal)       \
    F(84, KV_QWORD, qwWriteCacheMissTotal)      \
    F(92, KV_QWORD, qwReadCacheMissLocked)      \
    F(100, KV_QWORD, qwWriteCacheMissLocked)    \
    F(108, KV_DWORD, dwStartingDirtyCacheLines) \
    F(112, KV_BYTE, reserved1, 400)
/// The state and counters of an SSD cache volume.
PAYLOAD(LU_CACHE_STATS, 512);

#define LU_CACHE_RAM_INFO_ROWS(F)                    \
    F(0, KV_WORD, wValidDataLength)                  \
    F(2, KV_BYTE, bVersion)                          \
    F(3, KV_DWORD, dwMemoryUsedForLUCacheBytes)      \
    F(7, KV_DWORD, dwMemoryAvailableForLUCacheBytes) \
    F(11, KV_BYTE, bAlgo0Type)                       \
    F(12, KV_BYTE, bAlgo0BytesPerCacheLine)          \
    F(13, KV_WORD, wAlgo0FixedHeaderSizeBytes)       \
    F(15, KV_BYTE, bAlgo0DataVolumesPerCacheVolume)  \
    F(16, KV_BYTE, bAlgo0MaxCacheVolumeSizeBits)     \
    F(17, KV_BYTE, bAlgo0MaxDataVolumeSizeBits)      \
    F(18, KV_BYTE, bAlgo1Type)                       \
    F(19, KV_BYTE, bAlgo1BytesPerCacheLine)          \
    F(20, KV_WORD, wAlgo1FixedHeaderSizeBytes)       \
    F(22, KV_BYTE, bAlgo1DataVolumesPerCacheVolume)  \
    F(23, KV_BYTE, bAlgo1MaxCacheVolumeSizeBits)     \
    F(24, KV_BYTE, bAlgo1MaxDataVolumeSizeBits)      \
    F(25, KV_BYTE, bAlgo2Type)                       \
    F(26, KV_BYTE, bAlgo2BytesPerCacheLine)          \
    F(27, KV_WORD, wAlgo2FixedHeaderSizeBytes)       \
    F(29, KV_BYTE, bAlgo2DataVolumesPerCacheVolume)  \
    F(30, KV_BYTE, bAlgo2MaxCacheVolumeSizeBits)     \
    F(31, KV_BYTE, bAlgo2MaxDataVolumeSizeBits)      \
    F(32, KV_BYTE, bAlgo3Type)                       \
    F(33, KV_BYTE, bAlgo3BytesPerCacheLine)          \
    F(34, KV_WORD, wAlgo3FixedHeaderSizeBytes)       \
    F(36, KV_BYTE, bAlgo3DataVolumesPerCacheVolume)  \
    F(37, KV_BYTE, bAlgo3MaxCacheVolumeSizeBits)     \
    F(38, KV_BYTE, bAlgo3MaxDataVolumeSizeBits)      \
    F(39, KV_BYTE, reserved1, 473)
/// The controller's memory budget for SSD caching, with up to four algorithm descriptors.
PAYLOAD(LU_CACHE_RAM_INFO, 512);
// clang-format on

/// The number of algorithm descriptors that the answer holds, at most the four that it has room for.
inline size_t algorithmCount(const LU_CACHE_RAM_INFO& info)
{
    constexpr size_t kBytesBeforeDescriptors = 9;
    constexpr size_t kDescriptorBytes = 7;
    constexpr size_t kMaxDescriptors = 4;
    const size_t valid = std::max<size_t>(info.wValidDataLength, kBytesBeforeDescriptors);
    return std::min((valid - kBytesBeforeDescriptors) / kDescriptorBytes, kMaxDescriptors);
}
