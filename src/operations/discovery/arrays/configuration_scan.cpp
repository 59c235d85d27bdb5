#include "operations/discovery/arrays/configuration_scan.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

using Description = Schema::Array::Description;

// In bMoreUnitFlags
constexpr std::uint8_t kRoamingSpares = 0x01;
constexpr std::uint8_t kAcceleratedIOPath = 0x08;

bool isTransforming(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status)
{
    const std::string value = Schema::LogicalDrive::ToStatusValue(status);
    return value == ATTR_VALUE_STATUS_EXPANDING || value == ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION;
}

/// `array` has the lower logical drive, and so keeps its settings.
void absorb(Description& array, const Description& other)
{
    array.logicalDrives |= other.logicalDrives;
    array.dataDrives |= other.dataDrives;
    array.spareDrives |= other.spareDrives;
    array.activeSpareDrives |= other.activeSpareDrives;
    array.failedDrives |= other.failedDrives;
    array.logicalDriveDataDrives.insert(other.logicalDriveDataDrives.begin(), other.logicalDriveDataDrives.end());
    array.logicalDriveSpareDrives.insert(other.logicalDriveSpareDrives.begin(), other.logicalDriveSpareDrives.end());
    array.transientDataDrives |= other.transientDataDrives;
    array.transientDataDrives -= array.dataDrives;
    array.keptLogicalDrives |= other.keptLogicalDrives;
}

/// A logical drive can tie together arrays that were apart until then.
void join(std::vector<Description>& arrays, Description logicalDrive)
{
    const auto overlaps = [&](const Description& array) { return shareDataDrives(array, logicalDrive); };
    const auto first = std::find_if(arrays.begin(), arrays.end(), overlaps);
    if (first == arrays.end()) {
        arrays.push_back(std::move(logicalDrive));
        return;
    }

    absorb(*first, logicalDrive);
    for (auto later = std::next(first); later != arrays.end(); ++later) {
        if (overlaps(*later))
            absorb(*first, *later);
    }
    arrays.erase(std::remove_if(std::next(first), arrays.end(), overlaps), arrays.end());
}

std::uint16_t lowestLogicalDrive(const Description& array)
{
    const std::vector<std::uint16_t> numbers = array.logicalDrives.drives();
    return numbers.empty() ? 0 : numbers.front();
}

/// The logical drive as `array`, the array whose scan showed it, had it: on its own data drives, with the spares and
/// the states of drives that the array had then.
Description asShownIn(const Description& array, std::uint16_t number)
{
    Description logicalDrive = array;
    logicalDrive.logicalDrives.reset();
    logicalDrive.logicalDrives.set(number);
    logicalDrive.keptLogicalDrives = logicalDrive.logicalDrives;
    logicalDrive.logicalDevices.clear();
    logicalDrive.dataDrives = array.logicalDriveDataDrives.at(number);
    logicalDrive.logicalDriveDataDrives = {{number, logicalDrive.dataDrives}};
    logicalDrive.logicalDriveSpareDrives.clear();
    if (const auto spares = array.logicalDriveSpareDrives.find(number); spares != array.logicalDriveSpareDrives.end())
        logicalDrive.logicalDriveSpareDrives.insert(*spares);
    logicalDrive.transientDataDrives -= logicalDrive.dataDrives;
    return logicalDrive;
}

class Scanner {
public:
    explicit Scanner(BMICDevice& controller) : m_controller(controller) {}

    ConfigurationScan scan(std::uint16_t expected)
    {
        std::uint16_t found = 0;
        for (std::uint16_t number = 0; number < m_controller.getMaxLogicalDrives() && found < expected; ++number) {
            SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(number);
            if (!configuration.execute(m_controller)) {
                m_scan.unsensed.set(number);
            } else if (configuration.payload().wAssignedDrives != 0) {
                join(m_scan.arrays, describe(number, configuration.buffer()));
                ++found;
            }
        }
        if (found < expected) {
            m_scan.missed = expected - found;
            m_scan.result.SetFailure(kNotEveryLogicalDriveRead);
        }
        return std::move(m_scan);
    }

private:
    /// Unlike executeAndReport, goes on sending after a failure.
    bool send(BmicCommand& command)
    {
        Core::OperationReturn outcome;
        if (!executeAndReport(command, m_controller, outcome)) {
            m_scan.sensedEveryState = false;
            if (m_scan.result)
                m_scan.result = outcome;
        }
        return outcome.IsSuccess();
    }

    /// The logical drive as an array of its own.
    Description describe(std::uint16_t number, const Schema::LogicalDrive::Configuration& configuration)
    {
        Description array(m_controller);
        array.logicalDrives.set(number);
        array.dataDrives |= DataDriveMap(m_controller, configuration);
        array.logicalDriveDataDrives.emplace(number, array.dataDrives);
        array.spareDrives |= SpareDriveMap(m_controller, configuration);
        array.logicalDriveSpareDrives.emplace(number, array.spareDrives);
        array.acceleratedIOPath = configuration->bMoreUnitFlags & kAcceleratedIOPath;
        if (configuration->bMoreUnitFlags & kRoamingSpares)
            array.spareRebuildMode = Schema::SpareRebuildMode::Roaming;
        addStatus(number, array);
        return array;
    }

    void addStatus(std::uint16_t number, Description& array)
    {
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
        if (!send(status))
            return;
        array.failedDrives |= FailedDriveMap(m_controller, status.buffer());
        array.activeSpareDrives |= ActiveSpareMap(m_controller, status.buffer());

        // The drives that a transformation is leaving hold data until it ends.
        SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait> original(number);
        if (isTransforming(status.buffer()) && send(original)) {
            array.transientDataDrives |= DataDriveMap(m_controller, original.buffer());
            array.transientDataDrives -= array.dataDrives;
        }
    }

    BMICDevice& m_controller;
    ConfigurationScan m_scan;
};

} // namespace

ConfigurationScan scanConfiguration(BMICDevice& controller, const IDENTIFY_CONTROLLER& identity)
{
    return Scanner(controller).scan(configuredLogicalDrives(identity));
}

void keepMissedAsShownBefore(ConfigurationScan& scan, const std::vector<Description>& earlier)
{
    if (scan.missed == 0 || !scan.sensedEveryState || scan.unsensed.count() != scan.missed)
        return;
    std::vector<Description> kept;
    for (const std::uint16_t number : scan.unsensed.drives()) {
        // A logical drive that this run made and no scan has read since is in the earlier map alone, not in its drives.
        const auto shown = std::ranges::find_if(
            earlier, [&](const Description& array) { return array.logicalDriveDataDrives.contains(number); });
        if (shown == earlier.end())
            return;
        kept.push_back(asShownIn(*shown, number));
    }

    for (Description& logicalDrive : kept)
        join(scan.arrays, std::move(logicalDrive));
    std::ranges::stable_sort(scan.arrays, {}, lowestLogicalDrive);
    scan.result = Core::success();
}

bool shareDataDrives(const Description& one, const Description& other)
{
    return one.dataDrives.intersects(other.dataDrives);
}

bool isPlanned(const Schema::Array& array)
{
    return !array.GetLogicalDriveMap().any() && !array.IsChanged();
}

} // namespace Operations
