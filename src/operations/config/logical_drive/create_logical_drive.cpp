#include "operations/config/logical_drive/create_logical_drive.h"

#include "common/wipe.h"

#include "commands/bmic/controller_commands.h"
#include "core/device_queries.h"
#include "operations/config/left_undone.h"
#include "operations/config/logical_drive/controller_defaults.h"
#include "operations/config/logical_drive/creation/array_traits.h"
#include "operations/config/logical_drive/creation/cache_pairing.h"
#include "operations/config/logical_drive/creation/capabilities.h"
#include "operations/config/logical_drive/creation/configuration.h"
#include "operations/config/logical_drive/creation/follow_up.h"
#include "operations/config/logical_drive/set_name.h"
#include "operations/config/logical_drive/sizing.h"
#include "operations/config/logical_drive/undo.h"
#include "operations/config/spares/spare_assignments.h"
#include "operations/discovery/logical_reenumeration.h"
#include "operations/discovery/rereading.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/shared/login_steps.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/creation_filters.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"

#include <algorithm>
#include <set>

namespace Operations {

using namespace Interface::Vocabulary;
using Core::OperationReturn;
using Schema::LogicalDrive;

std::vector<std::uint16_t> freeLogicalDriveNumbers(const Core::Device& controller, std::size_t count)
{
    std::set<std::uint16_t> used;
    for (const auto& drive : Core::descendants<LogicalDrive>(controller))
        used.insert(drive->GetDriveNumber());

    std::vector<std::uint16_t> numbers;
    for (std::uint16_t number = 0; numbers.size() < count; ++number) {
        if (!used.contains(number))
            numbers.push_back(number);
    }
    return numbers;
}

namespace {

/// One run of a creation. Nothing is written to the controller until `prepare` has found the whole request sound.
class Creation {
public:
    Creation(Schema::ArrayController& controller, Schema::Array& array, CreationRequest request, LogicalDrive* primary)
        : m_controller(controller), m_array(array), m_request(std::move(request)), m_primary(primary)
    {}

    OperationReturn run();

private:
    const Core::AttributeSource& arguments() const { return m_request.arguments; }
    bool wantsPlaintext() const { return arguments().IsAttributeTrue(ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME); }
    bool wantsAccelerator() const;
    bool hasCacheOperations() const { return !m_controller.IsAttributeFalse(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED); }

    OperationReturn logInForPlaintext();
    OperationReturn prepare();
    OperationReturn readFreeConfiguration();
    OperationReturn prepareCachePairing();

    OperationReturn createVolumes();
    OperationReturn createVolume(std::uint16_t number);
    OperationReturn applySettings(std::uint16_t number);
    bool moveBehindPreviousVolume();
    OperationReturn pairCacheVolume();
    void nameCreatedVolumes(OperationReturn& result) const;

    void finish();
    void adoptFirstLogicalDrive();
    VolumeRecord undoRecord() const;

    Schema::ArrayController& m_controller;
    Schema::Array& m_array;
    const CreationRequest m_request;
    LogicalDrive* m_primary;

    bool m_loggedIn = false; ///< By this run.
    bool m_isFirstOnController = false;
    std::vector<std::uint16_t> m_numbers;
    std::vector<std::uint16_t> m_created; ///< Of `m_numbers`, those whose configuration the controller holds.
    LogicalDrive::Configuration m_configuration;
    std::optional<LU_CACHE_CREATE> m_cacheSettings;
    Schema::DriveExtent m_previousVolume;
};

OperationReturn Creation::run()
{
    OperationReturn result = m_request.checkLayout();
    if (result)
        result = logInForPlaintext();
    if (result)
        result = prepare();
    if (result)
        result = createVolumes();
    if (result && m_cacheSettings)
        result = pairCacheVolume();
    if (result) {
        finish();
        result.SetAttribute(ATTR_NAME_DRIVE_NUMBER, std::to_string(m_numbers.back()));
    }
    nameCreatedVolumes(result);

    if (m_loggedIn)
        Encryption(m_controller).logout();
    return result;
}

bool Creation::wantsAccelerator() const
{
    if (m_request.isCache())
        return false;
    if (arguments().HasAttribute(ATTR_NAME_ARRAY_ACCELERATOR))
        return !arguments().HasAttributeValue(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED);
    return arguments().HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                                         ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE);
}

OperationReturn Creation::logInForPlaintext()
{
    OperationReturn result;
    if (!wantsPlaintext())
        return result;

    Encryption encryption(m_controller);
    if (allowsPlaintextVolumes(m_controller) && !(encryption.isLoggedIn() && encryption.isLoginValid()) &&
        arguments().HasAttribute(ATTR_NAME_ENCRYPTION_PASSWORD)) {
        const bool asUser =
            arguments().HasAttribute(ATTR_NAME_ENCRYPTION_MYROLE) &&
            !arguments().HasAttributeValue(ATTR_NAME_ENCRYPTION_MYROLE, ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO);
        std::string password = arguments().GetValueFor(ATTR_NAME_ENCRYPTION_PASSWORD);
        result = encryption.login(asUser ? EncryptionRole::User : EncryptionRole::CryptoOfficer, password);
        m_loggedIn = result.IsSuccess();
        Common::wipe(password);
    }

    if (encryption.isLoggedIn() && encryption.isLoginTimedOut())
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
    if (result)
        result = requirePlaintextRight(m_controller);
    return result;
}

OperationReturn Creation::prepare()
{
    OperationReturn result = readFreeConfiguration();
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!executeAndReport(identify, m_array, result))
        return Core::readFailure(std::move(result));
    if (!result)
        return result;

    const std::uint16_t existing = configuredLogicalDrives(identify.payload());
    m_isFirstOnController = existing == 0;
    result = m_request.checkSize(m_array, m_controller, existing);
    if (result && m_request.isCache())
        result = prepareCachePairing();
    if (!result)
        return result;

    m_numbers = freeLogicalDriveNumbers(m_controller, m_request.volumeCount);
    return fillConfiguration(m_configuration, m_request, m_array, m_controller) ? Core::success() : Core::failure();
}

/// The tree may be out of date, and writing to a number that is taken would destroy its volume.
OperationReturn Creation::readFreeConfiguration()
{
    OperationReturn result;
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(
        freeLogicalDriveNumbers(m_controller, 1).front());
    if (!executeAndReport(sense, m_array, result))
        return Core::readFailure(std::move(result));
    if (sense.payload().wAssignedDrives != 0)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_NO_DRIVES);

    m_configuration = sense.buffer();
    return result;
}

OperationReturn Creation::prepareCachePairing()
{
    if (!m_primary)
        m_primary = findCacheablePrimary(m_controller, arguments().GetValueFor(ATTR_NAME_PRIMARY_LUN_TO_CACHE));
    if (!m_primary)
        return OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    if (!hasCacheOperations())
        return Core::success();

    OperationReturn result;
    m_cacheSettings = cacheSettingsFrom(arguments(), m_controller, result);
    return result;
}

OperationReturn Creation::createVolumes()
{
    if (!m_array.GetLogicalDriveMap().any() && !assignsSpares(m_controller, m_request.layout.level))
        releaseSparesInTree(m_array);

    for (const std::uint16_t number : m_numbers) {
        if (number != m_numbers.front() && !moveBehindPreviousVolume())
            return Core::afterChange(Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_ALL_VOLUMES_CREATED));
        // Each volume that was created stays, whatever happens to the next.
        if (OperationReturn result = createVolume(number); !result)
            return number != m_numbers.front() ? Core::afterChange(std::move(result)) : result;
    }
    return Core::success();
}

OperationReturn Creation::createVolume(std::uint16_t number)
{
    m_configuration->dwSignature = LogicalDrive::PackedTime(number);
    LogicalDrive::SetRequiredConfigVersion(m_controller, m_array, m_configuration);
    if (!SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait>(number, m_configuration).execute(m_array))
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR);
    m_created.push_back(number);

    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> created(number);
    if (!applySettings(number) || !created.execute(m_array))
        return Core::afterChange(Core::failure());
    m_previousVolume = LogicalDrive::GetDataOffsetAndBlocksPerDrive(m_array, created.buffer());

    // A volume takes no I/O while it is being initialised.
    if (m_configuration->bFastParityInitialization == 0 && !m_request.isCache() &&
        !LogicalDrive::WriteDiskSignature(m_array, number, created.payload().dwSignature))
        noteLeftUndone({UndonePart::DiskSignature, number});
    return Core::success();
}

OperationReturn Creation::applySettings(std::uint16_t number)
{
    OperationReturn result;
    if (wantsPlaintext())
        Encryption(m_controller).disableOnLogicalDrive(number, result);
    if (result && hasCacheOperations())
        result = applyLogicalDriveAccelerator(m_array, number, wantsAccelerator());
    if (result && arguments().HasAttribute(ATTR_NAME_LOGICAL_DRIVE_NAME))
        result = applyLogicalDriveLabel(m_array, number, arguments().GetValueFor(ATTR_NAME_LOGICAL_DRIVE_NAME));
    return result;
}

bool Creation::moveBehindPreviousVolume()
{
    std::uint64_t offset = m_previousVolume.dataOffset + m_previousVolume.blocksPerDrive;
    return fitsNextVolume(m_array, offset, m_previousVolume.blocksPerDrive) &&
           LogicalDrive::SetDataOffset(m_array, m_configuration, offset);
}

OperationReturn Creation::pairCacheVolume()
{
    const std::uint16_t number = m_numbers.back();
    if (createSSDCacheLun(*m_primary, number, *m_cacheSettings))
        return Core::success();

    if (LogicalDrive::DeleteLogicalDriveConfiguration(m_array, number)) {
        m_array.ClearLogicalDriveMapBit(number);
        std::erase(m_created, number);
    }
    return Core::failure();
}

/// So that a failure says which of several volumes were created.
void Creation::nameCreatedVolumes(OperationReturn& result) const
{
    if (m_created.empty())
        return;
    std::vector<std::uint16_t> left;
    if (!result)
        std::ranges::set_difference(m_numbers, m_created, std::back_inserter(left));
    Core::nameLogicalDrives(m_created, left, result);
}

void Creation::finish()
{
    if (!arguments().IsAttributeTrue(ATTR_NAME_SKIP_UNDO))
        recordCreation(undoRecord());

    if (m_isFirstOnController)
        adoptFirstLogicalDrive();
    if (!m_isFirstOnController || !Schema::busRescanSwitches().beforeDiscovery)
        Schema::rescanBusAfterWrite(m_controller);
    if (!m_isFirstOnController && arguments().HasAttributeValue(ATTR_NAME_AUTO_REENUMERATE, kReenumerateYes))
        addCreatedLogicalDrives(m_controller, m_array, m_numbers);

    if (m_controller.IsAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
        clearDataDriveBootLuns(m_controller, m_array);
}

/// The settings operations become available once the controller is known to have a logical drive. The drive exists
/// whether or not they succeed. Completed from a reading that failed, their defaults could undo what the creation set,
/// as the cache of the new drive, so they wait for a whole one, read once more where the first missed part. A reading
/// that still finds the controller without a logical drive or a working drive has missed part of it, and would have
/// them pass over the controller unasked.
void Creation::adoptFirstLogicalDrive()
{
    const bool defaultsComeFirst = rebuildsPredictively(m_controller);
    const Core::ResultList reading = rereadingMissed(m_controller, [&] {
        return defaultsComeFirst ? m_controller.Refresh() : m_controller.Reenumerate(LogicalReenumeratePredicate());
    });
    const bool isRead = std::ranges::all_of(reading, &OperationReturn::IsSuccess) &&
                        FilterConfiguredController().Apply(m_controller).IsAvailable();
    const OperationReturn settings = isRead ? applyControllerSettingOperations(m_controller, false) : OperationReturn();
    if (!isRead || (!settings && settings.IsReadFailed()))
        noteLeftUndone({UndonePart::ControllerSettingsUnread});
    else if (!settings)
        noteLeftUndone({UndonePart::ControllerSettings});

    if (defaultsComeFirst)
        m_controller.Reenumerate(LogicalReenumeratePredicate());
}

/// Of several volumes, the last.
VolumeRecord Creation::undoRecord() const
{
    VolumeRecord record(m_array, m_numbers.back(), arguments());
    record.layout.SetAttribute(ATTR_NAME_USEABLE_BLOCKS, std::to_string(m_request.blocksPerVolume));
    record.layout.SetFlag(ATTR_NAME_VOLUME_VISIBLE, !arguments().IsAttributeFalse(ATTR_NAME_VOLUME_VISIBLE));
    record.layout.SetAttribute(ATTR_NAME_ARRAY_ACCELERATOR, wantsAccelerator() ? ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED
                                                                               : ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED);
    if (m_request.isCache()) {
        record.layout.SetAttribute(ATTR_NAME_STRIPE_SIZE, ATTR_VALUE_STRIPE_SIZE_128);
        record.layout.SetAttribute(ATTR_NAME_SECTORS, std::to_string(kDefaultSectorsPerTrack));
    }
    return record;
}

OperationReturn create(Schema::Array& array, CreationRequest request, LogicalDrive* primary)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    return controller ? Creation(*controller, array, std::move(request), primary).run() : Core::failure();
}

} // namespace

OperationReturn requirePlaintextRight(Schema::ArrayController& controller)
{
    // A role without the right would be refused the key change only once the volume is made, which stays encrypted.
    Encryption encryption(controller);
    return requirePrivilege(encryption, RoleCapability::Rekey);
}

Core::FilterReturn WriteCreateLogicalDrive::availability(Schema::Array& array) const
{
    return FilterCreateLogicalDrive().Apply(array);
}

void WriteCreateLogicalDrive::describeArguments(Schema::Array& array, Core::Capability& root)
{
    describeCreationArguments(array, root);
}

OperationReturn WriteCreateLogicalDrive::visit(Schema::Array& array)
{
    return create(array, CreationRequest(*this, array, VolumeKind::Data), nullptr);
}

OperationReturn createCacheVolume(Schema::Array& cacheArray, const Core::DeviceOperation& operation,
                                  LogicalDrive* primary)
{
    return create(cacheArray, CreationRequest(operation, cacheArray, VolumeKind::Cache), primary);
}

} // namespace Operations
