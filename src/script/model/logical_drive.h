#pragma once

#include "core/fwd.h"
#include "script/errors/error_collector.h"

#include <optional>
#include <string>

/// A logical drive as it was when it was read, in the units and words of scripts.
struct LogicalDrive {
    explicit LogicalDrive(const Core::DevicePtr& device);

    /// Whether it is the SSD cache of another logical drive.
    bool isCaching() const;

    /// Whether the read that tells whether it holds data or caches another answered. Without it, neither is known.
    bool isKindRead() const { return !m_type.empty(); }

    /// Whether the read of its configuration answered, which tells its RAID level and its size. Without it, no
    /// statement of its own can be written: a size of 0 or an empty RAID level would stand for what was not read.
    bool isLayoutRead() const { return m_isLayoutRead; }

    /// What its Caching statement says; empty when it has none.
    std::string cachingWord() const;

    /// A caching logical drive that serves none, as where its making, or a deletion of it or of the drive that it
    /// cached, stopped part of the way. No script builds one. Where its own reads failed, it is not known whether it
    /// serves one.
    bool isCachingNone() const { return isCaching() && m_isCachingRead && m_cachedDrive.empty(); }

    /// A logical drive that an SSD cache serves while its controller cache is off. Making the cache turns the
    /// controller cache of the drive on, and on the SSD bypass path only a drive that has it takes the cache: no script
    /// builds one. Where its own reads failed, its controller cache is not known.
    bool isCachedWithoutControllerCache() const;

    /// Whether its encryption is known: its own reads give it, with its status, after its configuration and cache, so
    /// where any of them failed, whether it is encrypted, and how, is not known.
    bool isEncryptionRead() const { return m_isCachingRead; }

    /// Where the controller encrypts, whether it is plaintext could not be read.
    bool isPlaintextUnread() const;

    /// A plaintext logical drive on a controller that encrypts every logical drive that it makes unless told otherwise.
    /// A script makes it plaintext only under a login, which no capture holds: the capture builds it encrypted, on a
    /// twin whose encryption is set up as its controller's is.
    bool isPlaintextWhereNewOnesAreEncrypted() const;

    /// An encrypted logical drive on a controller whose encryption is off, which makes every logical drive plaintext.
    bool isEncryptedWhereNewOnesArePlaintext() const;

    /// Whether the controller forgets its data keys at a power loss. A new logical drive keeps them, and a script
    /// makes them volatile only under a login, which no capture holds.
    bool hasVolatileKeys() const;

    /// Whether the key manager holds a backup of its volatile data keys.
    bool isKeyBackedUp() const;

    /// Whether its controller is in express local encryption, which takes no login and makes every logical drive
    /// encrypted, with lasting keys.
    bool isOnExpressEncryption() const;

    /// Whether it is known if its controller is in express local encryption: a controller whose encryption is on tells
    /// it by its recovery question, whose read may fail on its own. Where it is not known, neither is whether a script
    /// builds its encryption as it is under a login, or not at all.
    bool isEncryptionModeRead() const;

    /// Of a data logical drive smaller than any that a script can make, as one that other software made, the least size
    /// in MiB that a script may ask for; else empty. No script builds such a logical drive.
    std::string m_leastSize;

    Core::DevicePtr m_device;
    std::string m_id; ///< Counts from 1.
    /// What a blank controller numbers it when a script makes the logical drives in the order of a capture; empty
    /// where that is its own number.
    std::string m_numberOnBlank;
    bool m_isCached = false; ///< A caching logical drive of the controller names it.
    bool m_isLayoutRead = false;
    /// Of a caching logical drive, the logical drive that it caches where a capture writes that one after it; a blank
    /// controller cannot make it in that order, whatever the numbers.
    std::string m_cachesLater;
    std::string m_type;
    std::string m_status;
    std::string m_hidden;
    std::string m_volumeUniqueId;

    // Layout
    std::string m_raid;
    std::string m_parityGroups;
    std::string m_size; ///< In whole MiB.
    /// Of a data logical drive larger than a blank controller offers where it makes it, as it makes the logical drives
    /// of a capture in the capture's order, its own size in whole MiB; `m_size`, or `m_sizeBlocksAsked`, is then the
    /// largest that it offers there. Else empty. Another tool may have made it larger than a creation offers where it
    /// stands, or those before it in the capture may leave it less room than those before it on its drives.
    std::string m_sizeOfItsOwn;
    /// Whether that blank controller makes it where it does not stand on its drives.
    bool m_isMadeElsewhereOnBlank = false;
    /// Of a data logical drive that such a blank controller does not make as the capture asks for it, at any size, the
    /// error that the capture meets there.
    std::optional<CError::errorTypes> m_refusalOnBlank;
    /// Whether no whole number of MiB gives its size, so that a script asks for it in blocks.
    bool m_isSizeInBlocks = false;
    std::string m_sizeBlocks;
    std::string m_sizeBlocksAsked; ///< What a SizeBlocks statement asks for to build it again.
    std::string m_sectors;
    std::string m_stripeSize; ///< In KiB.
    std::string m_stripeTooLarge;

    // Acceleration
    /// Whether its own reads answered, which tell whether its controller cache is on, and its encryption.
    bool m_isCachingRead = true;
    std::string m_accelerator;
    std::string m_arrayAccelerator; ///< "Enabled" or "Disabled".
    std::string m_cacheBoard;       ///< "True" when the controller has one.

    // Of a caching logical drive
    std::string m_cachedDrive; ///< Counts from 0.
    std::string m_cacheAlgorithm;
    std::string m_cacheLineSize;
    std::string m_cacheWritePolicy;
    std::string m_ssdCachingVersion; ///< The controller's.

    // Encryption
    std::string m_encryption; ///< "On" or "Off"; empty on a controller that does not encrypt.
    std::string m_volatileKeys;
    std::string m_volatileKeyBackup;
    std::string m_controllerEncryption;  ///< As its controller publishes whether encryption is on.
    std::string m_controllerExpressMode; ///< As its controller publishes whether it is in express local encryption.
};
