#include "operations/config/mirror/join_array.h"

#include "commands/payloads/logical_drive_flags.h"
#include "operations/config/mirror/checks.h"
#include "operations/config/mirror/configuration.h"
#include "operations/config/mirror/twins.h"
#include "operations/registry/filters.h"

namespace Operations {

using namespace Interface::Vocabulary;

namespace {

constexpr Core::ArgumentShape kOneDevice{.type = Core::InstanceType::Device};

struct NamedDevices {
    std::shared_ptr<Schema::Array> otherArray;
    LogicalDriveMap logicalDrives;
};

/// Nothing without an array, and for a name that is neither an array's nor a logical drive's.
std::optional<NamedDevices> readNamedDevices(const Core::DeviceOperation& operation, const Schema::Array& array)
{
    NamedDevices named{nullptr, LogicalDriveMap(DriveLimits(array))};
    for (const std::string& id : operation.getArgumentValues(ATTR_NAME_UNIQUE_ID, Core::DeviceOperation::ABSOLUTE)) {
        const Core::DevicePtr device = Core::findByUniqueId(findController(array), id);
        if (auto other = std::dynamic_pointer_cast<Schema::Array>(device))
            named.otherArray = std::move(other);
        else if (device && device->HasAttribute(ATTR_NAME_DRIVE_NUMBER))
            named.logicalDrives.set(device->GetNumber<std::uint16_t>(ATTR_NAME_DRIVE_NUMBER));
        else
            return std::nullopt;
    }
    return named.otherArray ? std::optional(std::move(named)) : std::nullopt;
}

/// A join cannot change the visibility, so that takes a second command.
Core::OperationReturn joinAndExpose(Schema::Array& array, std::uint16_t keptNumber, const Join& request, bool expose)
{
    Schema::LogicalDrive::Configuration kept;
    if (auto sensed = senseConfiguration(array, keptNumber, kept); !sensed)
        return sensed;
    if (!request.applyTo(kept, array))
        return Core::failure();
    if (auto joined = sendConfiguration<JoinSplitLogicalDriveTrait>(array, keptNumber, kept); !joined)
        return joined;

    Schema::LogicalDrive::Configuration readBack;
    Core::OperationReturn result = senseConfiguration(array, keptNumber, readBack);
    if (!result || !expose || !(kept->bBIOSDisableFlag & LogicalDriveFlag::kHidden))
        return Core::afterChange(std::move(result));

    LogicalDriveFlag::assign(kept->bBIOSDisableFlag, LogicalDriveFlag::kHidden, false);
    return Core::afterChange(sendConfiguration<ChangeLogicalDriveConfigurationTrait>(array, keptNumber, kept));
}

} // namespace

Core::FilterReturn WriteJoinArray::availability(Schema::Array& array) const
{
    Core::FilterReturn result;
    result.require(FilterIsDataLogicalDevice(), array)
        .require(FilterControllerStatus(), array)
        .require(FilterSplitMirrorSupported(), array)
        .require(checkOffline())
        .require(checkCanBeHalf(array));
    if (result && findOtherHalves(array).empty())
        return Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND);
    return result;
}

void WriteJoinArray::describeArguments(Schema::Array& array, Core::Capability& root)
{
    const auto halves = findOtherHalves(array);
    if (halves.empty())
        return;

    Core::Capability& arrays = root.addClass(ATTR_NAME_UNIQUE_ID, kOneDevice);
    for (const auto& other : halves) {
        Core::Capability& choice =
            arrays.addInstance(other->GetValueFor(ATTR_NAME_UNIQUE_ID), {.isDefault = other == halves.front()});
        for (const Twins& twins : pairLogicalDrives(array, *other)) {
            Core::Capability& kept = choice.addClass(ATTR_NAME_UNIQUE_ID, kOneDevice);
            kept.addInstance(twins.own->GetValueFor(ATTR_NAME_UNIQUE_ID), Core::kDefault);
            kept.addInstance(twins.other->GetValueFor(ATTR_NAME_UNIQUE_ID));
        }
    }
    root.addChoices(ATTR_NAME_EXPOSE_JOIN_VOLUME,
                    {ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE, ATTR_VALUE_EXPOSE_JOIN_VOLUME_FALSE},
                    ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE);
}

Core::OperationReturn WriteJoinArray::visit(Schema::Array& array)
{
    const std::optional<NamedDevices> named = readNamedDevices(*this, array);
    if (!named)
        return Core::invalidArgument(ATTR_NAME_UNIQUE_ID);
    const bool expose = isArgument(ATTR_NAME_EXPOSE_JOIN_VOLUME, ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE);

    // The other array's logical drives stay, unless the script names this one's.
    const auto keepsOwn = [&](const Twins& twins) { return named->logicalDrives.test(twins.own->GetDriveNumber()); };
    return joinEachPair(array, *named->otherArray, keepsOwn, [&](const JoinedPair& pair, const JoinedMirror& mirror) {
        return joinAndExpose(array, pair.kept, {pair.absorbed, mirror.drives, mirror.isThreeWay}, expose)
            .with(ATTR_NAME_ARRAY_NUMBER, array.GetValueFor(ATTR_NAME_ARRAY_NUMBER));
    });
}

} // namespace Operations
