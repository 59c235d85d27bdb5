#include "operations/discovery/arrays/arrays.h"

#include "commands/bmic/controller_commands.h"
#include "core/device_queries.h"
#include "operations/discovery/arrays/configuration_scan.h"
#include "operations/registry/filters/controller_filters.h"
#include "os/iterators.h"
#include "schema/array/logical_drive.h"

#include <algorithm>
#include <set>

namespace Operations {
namespace {

using Description = Schema::Array::Description;
using Arrays = Core::Devices<Schema::Array>;

/// A planned array ends when the controller reports a logical drive on any of its drives.
std::vector<Description> stillPlanned(const Arrays& known, const std::vector<Description>& sensed)
{
    std::vector<Description> planned;
    for (const auto& array : known) {
        const auto overlaps = [&](const Description& other) { return shareDataDrives(array->GetDescription(), other); };
        if (isPlanned(*array) && std::none_of(sensed.begin(), sensed.end(), overlaps))
            planned.push_back(array->GetDescription());
    }
    return planned;
}

std::optional<std::uint16_t> earlierNumber(const Description& description, const Arrays& known)
{
    const Schema::Array sensed(description);
    for (const auto& array : known) {
        if (sensed.IsSame(array.get()))
            return array->GetArrayNumber();
    }
    return std::nullopt;
}

/// Known arrays keep their numbers, and the others take the lowest that are left.
void assignNumbers(std::vector<Description>& arrays, const Arrays& known)
{
    std::set<std::uint16_t> taken;
    std::vector<Description*> newcomers;
    for (Description& array : arrays) {
        const auto number = earlierNumber(array, known);
        if (number && taken.insert(*number).second)
            array.number = *number;
        else
            newcomers.push_back(&array);
    }

    std::uint16_t number = 0;
    for (Description* array : newcomers) {
        while (!taken.insert(number).second)
            ++number;
        array->number = number;
    }
}

void listLogicalDevices(const Schema::ArrayController& controller, std::vector<Description>& arrays)
{
    if (arrays.empty())
        return;
    LogicalDeviceIterator devices(controller.ConcreteSCSIDevice::getDescriptor());
    for (Description& array : arrays) {
        for (const std::uint16_t number : array.logicalDrives.drives())
            array.logicalDevices.push_back({devices.find(number), number});
    }
}

/// A logical drive whose configuration could not be sensed keeps what the tree showed of it: else its number, and
/// where it stood alone in its array its drives, would look free.
ConfigurationScan identifyAndScan(Schema::ArrayController& controller, const Arrays& known)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    ConfigurationScan scan;
    if (!executeAndReport(identify, controller, scan.result))
        return scan;
    scan = scanConfiguration(controller, identify.payload());
    if (scan.missed != 0) {
        std::vector<Description> earlier;
        for (const auto& array : known)
            earlier.push_back(array->GetDescription());
        keepMissedAsShownBefore(scan, earlier);
    }
    return scan;
}

} // namespace

Core::FilterReturn DiscoverArray::availability(Schema::ArrayController& controller) const
{
    return Core::available()
        .require(FilterControllerStatusNoEncryptionLockoutCheck(), controller)
        .require(FilterControllerStatusHBAMode(), controller);
}

Core::OperationReturn DiscoverArray::visit(Schema::ArrayController& controller)
{
    // Taken from the list itself: until they are reported again, the finders pass over them.
    const Arrays known = Core::ofClass<Schema::Array>(controller.Children());

    ConfigurationScan scan = identifyAndScan(controller, known);
    std::vector<Description>& arrays = scan.arrays;
    listLogicalDevices(controller, arrays);
    for (Description& planned : stillPlanned(known, arrays))
        arrays.push_back(std::move(planned));
    assignNumbers(arrays, known);

    for (Description& array : arrays)
        controller.AddDevice(std::make_shared<Schema::Array>(std::move(array)));
    return scan.result;
}

Core::OperationReturn DiscoverLogicalDrive::visit(Schema::Array& array)
{
    const auto controller = Core::ancestor<Schema::ArrayController>(array);
    if (!controller || !array.GetLogicalDriveMap().any())
        return Core::success();

    LogicalDeviceIterator devices(controller->ConcreteSCSIDevice::getDescriptor());
    for (const std::uint16_t number : array.GetLogicalDriveMap().drives())
        array.AddDevice(std::make_shared<Schema::LogicalDrive>(number, devices.find(number)));
    return Core::success();
}

} // namespace Operations
