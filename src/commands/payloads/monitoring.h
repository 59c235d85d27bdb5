// The supervision of drives: monitor-and-performance (MNP) counters and surface analysis.
#pragma once

#include "commands/payloads/payload.h"

#include <string_view>

// clang-format off
#define SENSE_MNP_STATISTICS_ROWS(F)                \
    F(0, char, bSerialNumber, 20)                   \
    F(20, char, bFirmwareRevision, 8)               \
    F(28, char, bProductRevision, 40)               \
    F(68, KV_DWORD, dwReferenceTime)                \
    F(72, KV_QWORD, qwSectorsRead)                  \
    F(80, KV_DWORD, dwReadErrorsHard)               \
    F(84, KV_DWORD, dwReadErrorsRetryRecovered)     \
    F(88, KV_QWORD, qwReadErrorsECCCorrected)       \
    F(96, KV_QWORD, qwSectorsWritten)               \
    F(104, KV_DWORD, dwWriteErrorsHard)             \
    F(108, KV_DWORD, dwWriteErrorsRetryRecovered)   \
    F(112, KV_QWORD, qwSeekCount)                   \
    F(120, KV_QWORD, qwSeekErrors)                  \
    F(128, KV_DWORD, dwSpinCycles)                  \
    F(132, KV_WORD, wSpinUpTime)                    \
    F(134, KV_WORD, wPerformanceTest1)              \
    F(136, KV_WORD, wPerformanceTest2)              \
    F(138, KV_WORD, wPerformanceTest3)              \
    F(140, KV_WORD, wPerformanceTest4)              \
    F(142, KV_DWORD, dwReallocationSectors)         \
    F(146, KV_DWORD, dwReallocatedSectors)          \
    F(150, KV_WORD, wDRQTimeOuts)                   \
    F(152, KV_WORD, wOtherTimeOuts)                 \
    F(154, KV_WORD, wDriveRebuildCount)             \
    F(156, KV_WORD, wSpinRetries)                   \
    F(158, KV_WORD, wRecoversFailedRead)            \
    F(160, KV_WORD, wRecoversFailedWrite)           \
    F(162, KV_WORD, wFormatErrors)                  \
    F(164, KV_WORD, wSelfTestFailures)              \
    F(166, KV_DWORD, dwNotReadyFailures)            \
    F(170, KV_DWORD, dwRemapAbortFailures)          \
    F(174, KV_DWORD, dwIRQDeglitchCount)            \
    F(178, KV_DWORD, dwBusFaults)                   \
    F(182, KV_DWORD, dwHotPlugCount)                \
    F(186, KV_WORD, wTrackRewriteErrors)            \
    F(188, KV_WORD, wWriteErrorsAfterRemap)         \
    F(190, KV_BYTE, bBackgroundFirmwareRevision, 8) \
    F(198, KV_WORD, wMediaFailures)                 \
    F(200, KV_WORD, wHardwareErrors)                \
    F(202, KV_WORD, wAbortedCommandFailures)        \
    F(204, KV_WORD, wSpinUpFailures)                \
    F(206, KV_WORD, wBadTargetCount)                \
    F(208, KV_DWORD, dwPredictiveFailureErrors)     \
    F(212, KV_RESERVED, reserved, 300)
/// The monitor-and-performance counters of one drive. A counter with all bits set is not available.
PAYLOAD(SENSE_MNP_STATISTICS, 512);

#define SENSE_MNP_THRESHOLDS_ROWS(F)               \
    F(0, KV_WORD, wThresholdFlags)                 \
    F(2, KV_DWORD, dwReferenceTime)                \
    F(6, KV_DWORD, dwReadErrorsHard)               \
    F(10, KV_DWORD, dwReadErrorsRetryRecovered)    \
    F(14, KV_QWORD, qwReadErrorsECCCorrected)      \
    F(22, KV_DWORD, dwWriteErrorsHard)             \
    F(26, KV_DWORD, dwWriteErrorsRetryRecovered)   \
    F(30, KV_QWORD, qwSeekErrors)                  \
    F(38, KV_DWORD, dwSpinCycles)                  \
    F(42, KV_WORD, wSpinUpTime)                    \
    F(44, KV_WORD, wPerformanceTest1)              \
    F(46, KV_WORD, wPerformanceTest2)              \
    F(48, KV_WORD, wPerformanceTest3)              \
    F(50, KV_WORD, wPerformanceTest4)              \
    F(52, KV_DWORD, dwReallocatedSectors)          \
    F(56, KV_WORD, wDRQTimeouts)                   \
    F(58, KV_WORD, wOtherTimeOuts)                 \
    F(60, KV_WORD, wDriveRebuildCount)             \
    F(62, KV_WORD, wSpinRetries)                   \
    F(64, KV_WORD, wRecoversFailedRead)            \
    F(66, KV_WORD, wRecoversFailedWrite)           \
    F(68, KV_WORD, wFormatErrors)                  \
    F(70, KV_WORD, wSelfTestFailures)              \
    F(72, KV_DWORD, dwNotReadyFailures)            \
    F(76, KV_DWORD, dwRemapAbortFailures)          \
    F(80, KV_DWORD, dwIRQDeglitchCount)            \
    F(84, KV_DWORD, dwBusFaults)                   \
    F(88, KV_DWORD, dwHotPlugCount)                \
    F(92, KV_WORD, wTrackRewriteErrors)            \
    F(94, KV_WORD, wWriteErrorsAfterRemap)         \
    F(96, KV_WORD, wMediaFailures)                 \
    F(98, KV_WORD, wHardwareErrors)                \
    F(100, KV_WORD, wAbortedCommandFailures)       \
    F(102, KV_WORD, wSpinUpFailures)               \
    F(104, KV_WORD, wBadTargetCount)               \
    F(106, KV_DWORD, dwMaxPredictiveFailureErrors) \
    F(110, KV_RESERVED, reserved, 50)
PAYLOAD(SENSE_MNP_THRESHOLDS, 160);

#define SENSE_MNP_VIOLATIONS_ROWS(F)                          \
    F(0, KV_BYTE, pbThresholdViolationFlags, 256)             \
    F(256, KV_WORD, wOffsetToExtendedThresholdViolationFlags) \
    F(258, KV_WORD, wMaximumPhysicalDevicesSupported)         \
    F(260, KV_DWORD, dwTotalStructureLength)                  \
    F(264, KV_DWORD, dwFixedStructureLength)                  \
    F(268, KV_RESERVED, reserved, 244)
PAYLOAD(SENSE_MNP_VIOLATIONS, 512);

#define MNP_PARAMETER_CONTROL_ROWS(F)           \
    F(0, KV_WORD, wSerialNumber)                \
    F(2, KV_WORD, wFirmwareRevision)            \
    F(4, KV_WORD, wProductRevision)             \
    F(6, KV_WORD, wReferenceTime)               \
    F(8, KV_WORD, wSectorsRead)                 \
    F(10, KV_WORD, wReadErrorsHard)             \
    F(12, KV_WORD, wReadErrorsRetryRecovered)   \
    F(14, KV_WORD, wReadErrorsECCCorrected)     \
    F(16, KV_WORD, wSectorsWritten)             \
    F(18, KV_WORD, wWriteErrorsHard)            \
    F(20, KV_WORD, wWriteErrorsRetryRecovered)  \
    F(22, KV_WORD, wSeekCount)                  \
    F(24, KV_WORD, wSeekErrors)                 \
    F(26, KV_WORD, wSpinCycles)                 \
    F(28, KV_WORD, wSpinUpTime)                 \
    F(30, KV_WORD, wPerformanceTest1)           \
    F(32, KV_WORD, wPerformanceTest2)           \
    F(34, KV_WORD, wPerformanceTest3)           \
    F(36, KV_WORD, wPerformanceTest4)           \
    F(38, KV_WORD, wReallocationSects)          \
    F(40, KV_WORD, wReallocatedSects)           \
    F(42, KV_WORD, wDRQTimeouts)                \
    F(44, KV_WORD, wOtherTimeouts)              \
    F(46, KV_WORD, wDriveRebuildCount)          \
    F(48, KV_WORD, wSpinRetries)                \
    F(50, KV_WORD, wRecoversFailedRead)         \
    F(52, KV_WORD, wRecoversFailedWrite)        \
    F(54, KV_WORD, wFormatErrors)               \
    F(56, KV_WORD, wSelfTestFailures)           \
    F(58, KV_WORD, wNotReadyFailures)           \
    F(60, KV_WORD, wRemapAbortFailures)         \
    F(62, KV_WORD, wIRQDeglitchCount)           \
    F(64, KV_WORD, wBusFaults)                  \
    F(66, KV_WORD, wHotPlugCount)               \
    F(68, KV_WORD, wTrackRewriteErrors)         \
    F(70, KV_WORD, wWriteErrorsAfterRemap)      \
    F(72, KV_WORD, wBackgroundFirmwareRevision) \
    F(74, KV_WORD, wMediaFailures)              \
    F(76, KV_WORD, wHardwareErrors)             \
    F(78, KV_WORD, wAbortedCommandFailures)     \
    F(80, KV_WORD, wSpinUpFailures)             \
    F(82, KV_WORD, wBadTargetCount)             \
    F(84, KV_WORD, wPredictiveFailureErrors)    \
    F(86, KV_RESERVED, reserved, 42)
PAYLOAD(MNP_PARAMETER_CONTROL, 128);

#define MNP_DELAY_ROWS(F)            \
    F(0, KV_WORD, wDelay)            \
    F(2, KV_RESERVED, reserved, 510)
/// Sets the monitor-and-performance delay.
PAYLOAD(MNP_DELAY, 512);

#define SURFACE_STATUS_ROWS(F)                                         \
    F(0, KV_WORD, wCurrentDrive)                                       \
    F(2, KV_BYTE, pbCurrentHead, 32)                                   \
    F(34, KV_WORD, pwCurrentCylinder, 32)                              \
    F(98, KV_WORD, wTimerRemaining)                                    \
    F(100, KV_WORD, wSurfaceDelay)                                     \
    F(102, KV_DWORD, pdwCurrentBlock, 32)                              \
    F(230, KV_BYTE, pbSurfaceAnalysisStatus, 8)                        \
    F(238, KV_DWORD, pdwInconsistentBlock, 8)                          \
    F(270, KV_DWORD, pdwSurfaceAnalysisPassTime, 32)                   \
    F(398, KV_DWORD, pdwSurfaceAnalysisPassCount, 32)                  \
    F(526, KV_WORD, pwControllerResets, 32)                            \
    F(590, KV_DWORD, pdwBlocksReassigned, 32)                          \
    F(718, KV_DWORD, pdwBigCurrentBlock, 128)                          \
    F(1230, KV_BYTE, pbBigSurfaceAnalysisStatus, 32)                   \
    F(1262, KV_DWORD, pdwBigInconsistentBlock, 32)                     \
    F(1390, KV_WORD, wCurrentVolume)                                   \
    F(1392, KV_BYTE, bInitializationPercentageComplete)                \
    F(1393, KV_RESERVED, reserved2)                                    \
    F(1394, KV_DWORD, dwOffsetToExtendedSurfaceAnalysisStatus)         \
    F(1398, KV_DWORD, dwOffsetToExtendedSurfaceAnalysisPassTime)       \
    F(1402, KV_DWORD, dwOffsetToExtendedSurfaceAnalysisPassCount)      \
    F(1406, KV_DWORD, dwOffsetToExtendedControllerResets)              \
    F(1410, KV_DWORD, dwOffsetToExtendedBlocksReassigned)              \
    F(1414, KV_DWORD, dwOffsetToExtendedInconsistentBlock)             \
    F(1418, KV_DWORD, dwOffsetToExtendedCurrentBlock)                  \
    F(1422, KV_DWORD, dwTotalStructureLength)                          \
    F(1426, KV_WORD, wMaximumLogicalDevicesSupported)                  \
    F(1428, KV_WORD, wMaximumPhysicalDevicesSupported)                 \
    F(1430, KV_DWORD, dwFixedStructureLength)                          \
    F(1434, KV_DWORD, dwOffsetToVolumeParityInconsistenciesRepaired)   \
    F(1438, KV_DWORD, dwOffsetToDriveParityInconsistenciesRepaired)    \
    F(1442, KV_DWORD, dwOffsetToExtendedInitializationPercentComplete) \
    F(1446, KV_BYTE, bMaxParallelScanLimit)                            \
    F(1447, KV_BYTE, bCurrentParallelScanLimit)                        \
    F(1448, KV_RESERVED, reserved1, 6744)
/// The progress and results of the background surface analysis. Extended arrays lie in reserved1.
PAYLOAD(SURFACE_STATUS, 8192);

#define MNP_STATUS_ROWS(F)           \
    F(0, KV_WORD, wCurrentDrive)     \
    F(2, KV_WORD, wTimerRemaining)   \
    F(4, KV_WORD, wMNPDelay)         \
    F(6, KV_RESERVED, reserved, 506)
/// Where the monitor-and-performance scan stands.
PAYLOAD(MNP_STATUS, 512);

#define SURFACE_DELAY_ROWS(F)         \
    F(0, KV_WORD, wDelay)             \
    F(2, KV_BYTE, bParallelScanCount) \
    F(3, KV_RESERVED, reserved, 509)
/// Sets the surface-analysis delay, in tenths of a second, and the number of parallel scans.
PAYLOAD(SURFACE_DELAY, 512);
// clang-format on

/// Opens the payload of the command that resets all statistics of a drive. The firmware refuses any other text.
/// Blanks pad it to its full length.
inline constexpr std::string_view kResetAllStatisticsText =
    "RESET ALL MONITOR AND PERFORMANCE STATISTICS OF THIS DRIVE                      ";
static_assert(kResetAllStatisticsText.size() == 80);
