#include "script/actioneers/configure/logical_drive_section.h"

#include "common/text.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/config/logical_drive/create_logical_drive.h"
#include "operations/registry/filters/creation_filters.h"
#include "schema/controller/array_controller.h"
#include "script/actioneers/configure/logical_drive_creation.h"
#include "script/actioneers/device_lookup.h"
#include "script/actioneers/steps/logical_drive_steps.h"
#include "script/language/keyword_table.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"
#include "script/support/texts.h"

#include <algorithm>
#include <set>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

constexpr std::uint16_t kUsualVolumeLimit = 32;

struct Parameter {
    CommandType::eCommand kind;
    std::string LogicalDriveRequest::*value;
};

constexpr Parameter kParameters[] = {
    {LOGICAL_DRIVE, &LogicalDriveRequest::number},
    {CACHING_LOGICAL_DRIVE, &LogicalDriveRequest::number},
    {RAID, &LogicalDriveRequest::raid},
    {NPG, &LogicalDriveRequest::parityGroups},
    {SIZE, &LogicalDriveRequest::size},
    {SIZEBLOCKS, &LogicalDriveRequest::sizeBlocks},
    {SECTORS, &LogicalDriveRequest::sectors},
    {ARRAY_ACCELERATOR, &LogicalDriveRequest::accelerator},
    {CACHING, &LogicalDriveRequest::accelerator},
    {RPI, &LogicalDriveRequest::parityInitialization},
    {ENCRYPTION_CREATE_PLAINTEXT, &LogicalDriveRequest::plaintext},
    {LDRIVE_OPO, &LogicalDriveRequest::overprovisioning},
    {CACHE_WRITE_POLICY, &LogicalDriveRequest::cacheWritePolicy},
    {CACHED_DRIVE, &LogicalDriveRequest::cachedDrive},
};

/// These work on the data of a logical drive, and a new one has none.
constexpr CommandType::eCommand kReconfigureOnly[] = {ENCRYPTION_REKEY_VOLUME, ENCRYPTION_CRYPTO_ERASE,
                                                      ENCRYPTION_ENCODE};

void warnOfReconfigureStatements(const Section& section, CError& errors)
{
    for (const CommandType::eCommand kind : kReconfigureOnly) {
        if (section.has(kind))
            errors.addWarning(CError::NotAvailableInConfigure);
    }
}

std::uint16_t readRepeatCount(const Section& section, std::uint16_t controllerCount, CError& errors)
{
    const CommandType* statement = section.findStatement(REPEAT);
    if (!statement)
        return 1;

    const Core::Device& controller = *section.device();
    const bool fillsUp = statement->m_text == OptionWord::kLargestSize;
    auto room = controller.GetNumber<std::uint16_t>(ATTR_NAME_MAX_LOGICAL_VOLUMES, kUsualVolumeLimit);
    if (fillsUp)
        room -= std::min(room, controllerCount);

    std::uint64_t count = fillsUp ? room : parseSize(statement->m_text);
    if (count == 0) {
        errors.addWarning(CError::UsingRepeat, ", Repeat is set to 1");
        count = 1;
    }
    if (count > room) {
        errors.addWarning(CError::UsingRepeat, ", Repeat is set to the controller maximum number of supported volumes");
        count = room;
    }
    if (section.has(LOGICAL_DRIVE) && section.firstValue(LOGICAL_DRIVE) != OptionWord::kNext)
        errors.addWarning(CError::UsingRepeat, ", When using \"Repeat=\", the LogicalDrive specification is ignored.");
    return static_cast<std::uint16_t>(count);
}

bool readStatement(const CommandType& statement, LogicalDriveRequest& request, CError& errors)
{
    if (statement.m_type == RAID && statement.m_text.empty()) {
        errors.addError(CError::InvalidRaid, ", Requested: RAID");
        return false;
    }
    if (statement.m_type == STRIPSIZE || statement.m_type == STRIPESIZE) {
        request.stripeBlocks = stripeSizeToBlocks(statement.m_text);
        if (request.stripeBlocks.empty())
            errors.addError(CError::InvalidStripSize);
        return !request.stripeBlocks.empty();
    }

    const Parameter* parameter = std::ranges::find(kParameters, statement.m_type, &Parameter::kind);
    if (parameter != std::end(kParameters))
        request.*parameter->value = statement.m_text;
    return true;
}

bool settleWritePolicy(LogicalDriveRequest& request, CError& errors)
{
    const bool isRaid5 = request.raid == ATTR_VALUE_RAID_5;
    if (request.cacheWritePolicy.empty()) {
        const bool isRedundant = isRaid5 || request.raid == ATTR_VALUE_RAID_1 || request.raid == ATTR_VALUE_RAID_10;
        request.cacheWritePolicy =
            isRedundant ? ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK : ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
    }
    if (!isRaid5 || request.cacheWritePolicy != ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH)
        return true;
    errors.addError(CError::InvalidCacheWritePolicy, ". Use WriteBack for RAID 5 cache volumes.");
    return false;
}

bool checkOneSize(const LogicalDriveRequest& request, CError& errors)
{
    if (request.size.empty() || request.sizeBlocks.empty())
        return true;
    errors.addError(CError::MultipleSizeParameters, ", SIZE and SIZEBLOCKS were both found.");
    return false;
}

/// A cache volume caches one logical drive, and a creation of several pairs only the last of them with it: the others
/// would cache nothing, and no script could name them again.
bool checkOneCache(const LogicalDriveRequest& request, CError& errors)
{
    if (request.count <= 1)
        return true;
    errors.addError(CError::CannotCreateCachingLogicalDrive,
                    ", When using \"Repeat=\", all caching logical drives but the last would cache no logical drive: "
                    "give each its own section.");
    return false;
}

bool checkNumber(const std::string& number, const LogicalDriveNumbering& numbering, CError& errors)
{
    const std::optional<CError::errorTypes> refusal = logicalDriveNumberRefusal(number, numbering);
    if (!refusal)
        return true;
    errors.addError(*refusal, *refusal == CError::LogicalDriveIdExists ? ", requested Logical Drive = " + number : "");
    return false;
}

/// Reports all that is wrong with the section, not only the first fault.
std::optional<LogicalDriveRequest> readRequest(const Section& section, const LogicalDriveNumbering& numbering,
                                               CError& errors)
{
    warnOfReconfigureStatements(section, errors);

    LogicalDriveRequest request;
    request.isCaching = section.has(CACHING_LOGICAL_DRIVE);
    request.count = readRepeatCount(section, numbering.controllerCount, errors);

    // A section that asks for a rekey is about a logical drive that exists. It is not read, so it creates none.
    bool isSound = !section.has(ENCRYPTION_REKEY_VOLUME) &&
                   std::ranges::all_of(section.statements, [&](const CommandType* statement) {
                       return readStatement(*statement, request, errors);
                   });
    isSound &= !request.isCaching || settleWritePolicy(request, errors);
    isSound &= !request.isCaching || checkOneCache(request, errors);
    isSound &= checkOneSize(request, errors);
    isSound &= checkNumber(request.number, numbering, errors);
    return isSound ? std::optional(std::move(request)) : std::nullopt;
}

std::set<std::uint64_t> logicalDriveNumbers(const Core::DevicePtr& array)
{
    std::set<std::uint64_t> numbers;
    for (const Core::DevicePtr& drive : findLogicalDrives(array))
        numbers.insert(drive->GetNumber(ATTR_NAME_DRIVE_NUMBER));
    return numbers;
}

/// The library fills gaps in the numbers, so a new logical drive need not have the number that the script gave it.
Core::DevicePtr findFirstNewDrive(const Core::DevicePtr& array, const std::set<std::uint64_t>& oldNumbers)
{
    for (const std::uint64_t number : logicalDriveNumbers(array)) {
        if (!oldNumbers.contains(number))
            return findLogicalDriveByNumber(array, std::to_string(number));
    }
    return nullptr;
}

/// The numbers that the new logical drives get, as the reports name them in place of the script's NEXT.
std::string numbersToBeCreated(const Core::DevicePtr& array, std::uint16_t count)
{
    TextList numbers;
    for (const std::uint16_t number : Operations::freeLogicalDriveNumbers(*array->GetParent(), count))
        numbers.push_back(std::to_string(number + 1));
    return Common::join(numbers, ", ");
}

} // namespace

LogicalDriveNumbering LogicalDriveNumbering::of(const Core::DevicePtr& array)
{
    LogicalDriveNumbering numbering{.controllerCount = static_cast<std::uint16_t>(getParentLogicalDriveCount(array))};
    for (const Core::DevicePtr& drive : Core::findChildren(array, ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        numbering.arrayNumbers.insert(drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER));
    return numbering;
}

std::string LogicalDriveNumbering::nextNumber() const
{
    return std::to_string(controllerCount + 1);
}

void LogicalDriveNumbering::addNext()
{
    arrayNumbers.insert(std::to_string(controllerCount++));
}

std::optional<CError::errorTypes> logicalDriveNumberRefusal(const std::string& number,
                                                            const LogicalDriveNumbering& numbering)
{
    if (number.empty())
        return CError::InvalidLogicalDrive;
    if (numbering.arrayNumbers.contains(toZeroBasedText(number)))
        return CError::LogicalDriveIdExists;
    if (number != OptionWord::kNext && parseInteger(number) != numbering.controllerCount + 1)
        return CError::LogicalDriveIdNotNext;
    return std::nullopt;
}

std::optional<LogicalDriveRequest> checkLogicalDriveRequest(const Section& section,
                                                            const LogicalDriveNumbering& numbering, CError& errors)
{
    std::optional<LogicalDriveRequest> request = readRequest(section, numbering, errors);
    if (request && request->number == OptionWord::kNext) {
        TextList numbers;
        for (LogicalDriveNumbering made = numbering; numbers.size() < request->count; made.addNext())
            numbers.push_back(made.nextNumber());
        request->number = Common::join(numbers, ", ");
    }
    return request;
}

std::optional<PlacedVolumes> checkPlannedLogicalDrive(Schema::Array& planned, Schema::ArrayController& controller,
                                                      const LogicalDriveRequest& request,
                                                      const LogicalDriveNumbering& numbering, CError& errors,
                                                      std::optional<bool> takesRapidParity)
{
    if (const Core::FilterReturn space = judgeFreeSpace(planned, controller, false); !space) {
        const std::string reason = space.GetUnavailableReason();
        reportLogicalDriveRefused(request, &reason, errors);
        return std::nullopt;
    }
    return checkLogicalDriveLayout(planned, controller, request, errors, !numbering.arrayNumbers.empty(),
                                   takesRapidParity, numbering.controllerCount);
}

std::optional<CheckedSection> checkLogicalDriveSection(const Section& section, const LogicalDriveNumbering& numbering,
                                                       const Core::FilterReturn& offer, Schema::Array* planned,
                                                       const std::string& acceleration, CError& errors,
                                                       std::optional<bool> takesRapidParity)
{
    std::optional<LogicalDriveRequest> request = checkLogicalDriveRequest(section, numbering, errors);
    if (!request)
        return std::nullopt;
    request->acceleration = acceleration;

    if (!offer) {
        const std::string reason = offer.GetUnavailableReason();
        reportLogicalDriveRefused(*request, &reason, errors);
        return std::nullopt;
    }
    auto* controller = dynamic_cast<Schema::ArrayController*>(section.device().get());
    if (const std::string refusal{controller ? logicalDriveCountRefusal(*controller, numbering.controllerCount) : ""};
        !refusal.empty()) {
        reportLogicalDriveRefused(*request, &refusal, errors);
        return std::nullopt;
    }
    CheckedSection checked{.request = *request};
    if (request->isCaching || !planned || !controller)
        return checked;
    std::optional<PlacedVolumes> placed =
        checkPlannedLogicalDrive(*planned, *controller, *request, numbering, errors, takesRapidParity);
    if (!placed)
        return std::nullopt;
    checked.request.raid = placed->raid;
    checked.blocks = placed->blocks;
    checked.volumes = std::move(placed->extents);
    checked.driveCount = placed->driveCount;
    checked.parityGroups = placed->parityGroups;
    checked.stripeSize = placed->stripeSize;
    return checked;
}

bool configureLogicalDrives(const Section& section, const Core::DevicePtr& array, const std::string& acceleration,
                            CError& errors)
{
    std::optional<LogicalDriveRequest> request = readRequest(section, LogicalDriveNumbering::of(array), errors);
    if (!request)
        return false;
    request->acceleration = acceleration;
    if (request->number == OptionWord::kNext)
        request->number = numbersToBeCreated(array, request->count);

    const std::set<std::uint64_t> oldNumbers = logicalDriveNumbers(array);
    if (!createLogicalDrive(array, *request, errors))
        return false;

    // The controller has taken the logical drive, so only a reading that left it out can keep it from the tree.
    const Core::DevicePtr created = findFirstNewDrive(array, oldNumbers);
    if (!created)
        reportUnseen(errors, namingArray(array));
    return created && applyVolatileKeys(section, created, errors);
}
