#include "script/model/logical_drive.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/sizing.h"
#include "schema/array/logical_drive.h"
#include "script/model/field.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using enum FieldForm;

namespace {

/// In bytes; that of the drives' blocks.
std::uint16_t blockSizeOf(const Core::DevicePtr& device)
{
    const auto drive = std::dynamic_pointer_cast<Schema::LogicalDrive>(device);
    return drive ? drive->GetBlockSize() : kDefaultBlockSize;
}

constexpr Field<LogicalDrive> kOwnFields[] = {
    {&LogicalDrive::m_type, ATTR_NAME_LOGICAL_DRIVE_TYPE},
    {&LogicalDrive::m_status, ATTR_NAME_STATUS},
    {&LogicalDrive::m_hidden, ATTR_NAME_IS_VOLUME_HIDDEN},
    {&LogicalDrive::m_volumeUniqueId, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER},
    {&LogicalDrive::m_parityGroups, ATTR_NAME_PARITY_GROUP_COUNT},
    {&LogicalDrive::m_sectors, ATTR_NAME_SECTORS},
    {&LogicalDrive::m_stripeTooLarge, ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM},
    {&LogicalDrive::m_accelerator, ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR},
    {&LogicalDrive::m_arrayAccelerator, ATTR_NAME_ARRAY_ACCELERATOR, DisplayText},
    {&LogicalDrive::m_cachedDrive, ATTR_NAME_PRIMARY_LUN},
    {&LogicalDrive::m_cacheAlgorithm, ATTR_NAME_CACHE_ALGORITHM, DisplayText},
    {&LogicalDrive::m_cacheLineSize, ATTR_NAME_CACHE_LINE_SIZE},
    {&LogicalDrive::m_cacheWritePolicy, ATTR_NAME_CACHE_WRITE_POLICY, DisplayText},
    {&LogicalDrive::m_encryption, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, DisplayText},
    {&LogicalDrive::m_volatileKeys, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE},
    {&LogicalDrive::m_volatileKeyBackup, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP},
};

constexpr Field<LogicalDrive> kControllerFields[] = {
    {&LogicalDrive::m_cacheBoard, ATTR_NAME_CACHE_BOARD_PRESENT, DisplayText},
    {&LogicalDrive::m_ssdCachingVersion, ATTR_NAME_SSD_CACHING_VERSION},
    {&LogicalDrive::m_controllerEncryption, ATTR_NAME_ENCRYPTION_ENABLED},
    {&LogicalDrive::m_controllerExpressMode, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE},
};

/// The display text of the controller cache of a logical drive that has it on.
constexpr char kControllerCacheOn[] = "Enabled";

/// The display text of the encryption of a plaintext logical drive.
constexpr char kEncryptionOff[] = "Off";

} // namespace

LogicalDrive::LogicalDrive(const Core::DevicePtr& device) : m_device(device)
{
    readFields(*this, device, kOwnFields);
    readFields(*this, Core::findAncestor(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER), kControllerFields);

    const std::uint64_t blocks = device->GetNumber(ATTR_NAME_USEABLE_BLOCKS);
    m_isLayoutRead = device->HasAttribute(ATTR_NAME_RAID) && device->HasAttribute(ATTR_NAME_USEABLE_BLOCKS);
    const auto sectors = device->GetNumber<std::uint8_t>(ATTR_NAME_SECTORS);
    const std::uint64_t leastBlocks = Operations::minLogicalDriveBlocks(sectors);
    const std::uint64_t leastMade = Operations::leastLogicalDriveBlocksMade(sectors, blockSizeOf(device));
    m_size = std::to_string(blocks / kBlocksPerMebibyte);
    // A size that could not be read says nothing of what builds the logical drive.
    if (!isCaching() && device->HasAttribute(ATTR_NAME_USEABLE_BLOCKS) && blocks < leastMade)
        m_leastSize = std::to_string(leastMebibytesHolding(leastBlocks));
    // The least size is no whole number of MiB: cut, it is less than a script may ask for, and the next whole one
    // does not fit where the array holds no more than the least size. Where the drives' blocks cut the least size, a
    // script asks for the least size to build it.
    m_isSizeInBlocks =
        !isCaching() && blocks >= leastMade && blocks / kBlocksPerMebibyte * kBlocksPerMebibyte < leastBlocks;
    m_sizeBlocks = std::to_string(blocks);
    m_sizeBlocksAsked = std::to_string(std::max(blocks, leastBlocks));
    m_stripeSize = std::to_string(device->GetNumber(ATTR_NAME_STRIPE_SIZE) / kBlocksPerKibibyte);
    m_raid = getRaidLevelText(device->GetValueFor(ATTR_NAME_RAID));
    m_id = toOneBasedText(device->GetValueFor(ATTR_NAME_DRIVE_NUMBER));
}

bool LogicalDrive::isCaching() const
{
    return m_type == ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
}

namespace {

/// Served by an SSD cache, a logical drive reads as on the bypass path alone where it is on it, whatever its controller
/// cache.
bool isCachedOnBypassPath(const LogicalDrive& drive)
{
    return drive.m_isCached && drive.m_accelerator == ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS;
}

} // namespace

bool LogicalDrive::isCachedWithoutControllerCache() const
{
    return m_isCached && !isCaching() && m_isCachingRead && m_arrayAccelerator != kControllerCacheOn;
}

namespace {

bool encryptsNewOnes(const LogicalDrive& drive)
{
    return drive.m_controllerEncryption == ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;
}

} // namespace

bool LogicalDrive::isPlaintextUnread() const
{
    return encryptsNewOnes(*this) && !isEncryptionRead();
}

bool LogicalDrive::isPlaintextWhereNewOnesAreEncrypted() const
{
    return encryptsNewOnes(*this) && isEncryptionRead() && m_encryption == kEncryptionOff;
}

bool LogicalDrive::isEncryptedWhereNewOnesArePlaintext() const
{
    return isEncryptionRead() && m_status == ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF;
}

bool LogicalDrive::isOnExpressEncryption() const
{
    return m_controllerExpressMode == ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE;
}

bool LogicalDrive::isEncryptionModeRead() const
{
    return !encryptsNewOnes(*this) || !m_controllerExpressMode.empty();
}

bool LogicalDrive::hasVolatileKeys() const
{
    return isEncryptionRead() && m_volatileKeys == ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE;
}

bool LogicalDrive::isKeyBackedUp() const
{
    return m_volatileKeyBackup == ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE;
}

std::string LogicalDrive::cachingWord() const
{
    if (m_accelerator == ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE)
        return "Enabled";
    if (m_accelerator == ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED)
        return "Disabled";
    // What made it cacheable there: a blank controller caches no logical drive on the path without it.
    if (isCachedOnBypassPath(*this))
        return m_arrayAccelerator == kControllerCacheOn ? m_arrayAccelerator : "";

    const bool mayUseControllerCache = m_accelerator.empty()
                                           ? m_cacheBoard == "True"
                                           : m_accelerator == ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE;
    return mayUseControllerCache ? m_arrayAccelerator : "";
}
