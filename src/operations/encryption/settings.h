#pragma once

// What is read from and asked of a controller's encryption firmware. The numbers are the controller's.

#include <cstdint>
#include <optional>

struct EncryptionMode {
    bool enabled = false;
    bool standalone = true;    ///< The controller holds the master key itself, rather than a remote key manager.
    bool mixedVolumes = false; ///< Plaintext volumes may be made beside encrypted ones.
    bool modeFlag = false;     ///< Can be sent, but not read back; its meaning is the firmware's.
};

struct EncryptionStatus {
    EncryptionMode mode;
    bool selfTestFailed = false;
    bool cryptoOfficerPasswordSet = false;
};

/// The controller's copy of the master key that it got from a key manager.
struct KeyCacheAttributes {
    // The bits of the control word.
    static constexpr std::uint32_t kEnabled = 0x1;
    static constexpr std::uint32_t kSkipsBootPassword = 0x2;

    struct Setting {
        std::uint16_t minimum = 0;
        std::uint16_t maximum = 0;
        std::uint16_t current = 0;
    };

    bool supported = false;
    bool canSkipBootPassword = false;
    std::uint32_t control = 0;
    std::optional<Setting> retryAttempts;
    std::optional<Setting> retryInterval;
};

struct KeyCacheSettings {
    std::uint32_t control = 0;
    std::uint16_t retryAttempts = 0;
    std::uint16_t retryInterval = 0;

    /// What to send to change nothing.
    static KeyCacheSettings currentOf(const KeyCacheAttributes& cache)
    {
        return {cache.control, cache.retryAttempts.value_or(KeyCacheAttributes::Setting()).current,
                cache.retryInterval.value_or(KeyCacheAttributes::Setting()).current};
    }
};

enum class BootPasswordAction { Remove, Suspend, Resume };

/// Whether a number is that of a logical drive or the device number of a physical one.
enum class EncryptionUnit : std::uint32_t { LogicalDrive = 0, PhysicalDrive = 1 };

struct DriveFeature {
    std::uint16_t feature;
    std::uint16_t option;
};

/// Volatile keys are lost with the power, unless a key manager has a backup.
namespace VolatileKeys {
inline constexpr DriveFeature kOff{0, 0};
inline constexpr DriveFeature kOn{0, 1};
inline constexpr DriveFeature kBackUp{1, 0};
inline constexpr DriveFeature kRestore{1, 1};
inline constexpr DriveFeature kRemoveBackup{1, 2};
inline constexpr DriveFeature kOnWithBackup{1, 3};
} // namespace VolatileKeys
