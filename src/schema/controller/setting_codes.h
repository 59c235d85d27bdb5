#pragma once

// How a controller encodes its settings, for those who read them and those who write them.

#include "core/choice.h"
#include "interface/vocabulary.h"

namespace Schema::SettingCodes {

namespace Terms = Interface::Vocabulary;

// bControllerConfigurationFlags
inline constexpr std::uint32_t kInconsistencyRepair = 0x04;
inline constexpr std::uint32_t kDegradedOptimization = 0x08;
inline constexpr std::uint32_t kInconsistencyNotification = 0x10;
inline constexpr std::uint32_t kRaid1WriteBuffering = 0x40;
inline constexpr std::uint32_t kNoRequestCoalescing = 0x80;

// bDriveConfigurationFlags
inline constexpr std::uint32_t kDriveWriteCache = 0x01;
inline constexpr std::uint32_t kFailOnSmartErrors = 0x40;
inline constexpr std::uint32_t kPredictiveSpareRebuild = 0x80;

// dwMoreNVRAMFlags
inline constexpr std::uint32_t kRightPhys = 0x20;
inline constexpr std::uint32_t kIgnoreMissingSpares = 0x200;

// bNVRAMFlags: the mode for the next start. Firmware that cannot report its running mode takes either for HBA mode.
inline constexpr std::uint8_t kMixedModeNext = 0x04;
inline constexpr std::uint8_t kHbaModeNext = 0x08;
inline constexpr std::uint8_t kNextModeBits = kMixedModeNext | kHbaModeNext;

inline constexpr std::uint16_t kAutomaticQueueDepth = 0xFFFF;

/// In the order in which they are offered.
inline constexpr Core::Choice kQueueDepths[] = {
    {kAutomaticQueueDepth, Terms::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC},
    {32, Terms::ATTR_VALUE_QUEUE_DEPTH_32},
    {16, Terms::ATTR_VALUE_QUEUE_DEPTH_16},
    {8, Terms::ATTR_VALUE_QUEUE_DEPTH_8},
    {4, Terms::ATTR_VALUE_QUEUE_DEPTH_4},
    {2, Terms::ATTR_VALUE_QUEUE_DEPTH_2},
};

inline constexpr Core::Choice kLatencySettings[] = {
    {0, Terms::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT},
    {1, Terms::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250},
    {2, Terms::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100},
    {3, Terms::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50},
    {4, Terms::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30},
    {5, Terms::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10},
};

inline constexpr std::uint32_t kBalancedPower = 2;

/// The codes are not the bits that announce the modes.
inline constexpr Core::Choice kPowerModes[] = {
    {1, Terms::ATTR_VALUE_POWER_MODE_LOW},
    {kBalancedPower, Terms::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED},
    {4, Terms::ATTR_VALUE_POWER_MODE_PERFORMANT},
};

/// The code of a mode is also the number of its bit among the modes that a port supports.
inline constexpr Core::Choice kPortModes[] = {
    {0, Terms::ATTR_VALUE_PORT_MODE_KORVANE},
    {1, Terms::ATTR_VALUE_PORT_MODE_HBA},
    {2, Terms::ATTR_VALUE_PORT_MODE_MIXED},
};

inline constexpr Core::Choice kPendingPortModes[] = {
    {0, Terms::ATTR_VALUE_PENDING_PORT_MODE_KORVANE},
    {1, Terms::ATTR_VALUE_PENDING_PORT_MODE_HBA},
    {2, Terms::ATTR_VALUE_PENDING_PORT_MODE_MIXED},
};

} // namespace Schema::SettingCodes
