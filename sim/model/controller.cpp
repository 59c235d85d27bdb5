#include "sim/model/controller.h"

#include "sim/model/keys.h"

#include <algorithm>

namespace Sim {
namespace {

bool overlap(const LogicalDrive& one, const LogicalDrive& other)
{
    return one.offset < other.offset + other.blocksPerDrive && other.offset < one.offset + one.blocksPerDrive &&
           std::any_of(one.dataDrives.begin(), one.dataDrives.end(),
                       [&](unsigned number) { return other.usesDataDrive(number); });
}

bool fitsOn(const LogicalDrive& drive, const Device& device)
{
    return drive.offset <= device.usableBlocks() && drive.blocksPerDrive <= device.usableBlocks() - drive.offset;
}

} // namespace

void Port::describe(Keys& keys)
{
    keys("name", name, Presence::Required);
    describeStates(keys);
}

void Enclosure::describe(Keys& keys)
{
    keys("port", port, Presence::Required);
    keys("box", box, Presence::Required);
    keys("bays", bays);
    keys("serial", serial);
    keys("vendor", vendor);
    keys("model", model);
    keys("firmware", firmware);
    describeStates(keys);
}

const LogicalDrive* Controller::findLogicalDrive(unsigned number) const
{
    const auto found = std::find_if(logicalDrives.begin(), logicalDrives.end(),
                                    [&](const LogicalDrive& drive) { return drive.number == number; });
    return found == logicalDrives.end() ? nullptr : &*found;
}

LogicalDrive* Controller::findLogicalDrive(unsigned number)
{
    return const_cast<LogicalDrive*>(std::as_const(*this).findLogicalDrive(number));
}

LogicalDrive& Controller::addLogicalDrive(LogicalDrive drive)
{
    drive.identifier = newVolumeIdentifier();
    drive.host = {};
    return logicalDrives.emplace_back(std::move(drive));
}

void Controller::removeLogicalDrive(unsigned number)
{
    std::erase_if(logicalDrives, [&](const LogicalDrive& drive) { return drive.number == number; });
}

VolumeIdentifier Controller::newVolumeIdentifier()
{
    VolumeIdentifier identifier{0x60, 0x07, 0x65, 0x80};
    putBig(identifier, 4, 4, pciBus);
    putBig(identifier, 8, 4, slot);
    putBig(identifier, 12, 4, ++volumesCreated);
    return identifier;
}

bool Controller::isDataDrive(unsigned deviceNumber) const
{
    return std::any_of(logicalDrives.begin(), logicalDrives.end(),
                       [&](const LogicalDrive& drive) { return drive.usesDataDrive(deviceNumber); });
}

bool Controller::isSpareDrive(unsigned deviceNumber) const
{
    return std::any_of(logicalDrives.begin(), logicalDrives.end(),
                       [&](const LogicalDrive& drive) { return drive.usesSpareDrive(deviceNumber); });
}

std::optional<std::string> Controller::findExtentFault(const LogicalDrive& drive) const
{
    for (const unsigned number : drive.dataDrives) {
        const Device* device = findDevice(number);
        if (device && !fitsOn(drive, *device))
            return "the extent passes the usable end of drive " + std::to_string(number);
    }
    for (const LogicalDrive& other : logicalDrives) {
        if (other.number != drive.number && overlap(drive, other))
            return "the extent overlaps logical drive " + std::to_string(other.number + 1);
    }
    return std::nullopt;
}

void Controller::describe(Keys& keys)
{
    keys("slot", slot, Presence::Required);
    keys("model", model, Presence::Always);
    describeBoard(keys);
    keys("maxLogicalDrives", maxLogicalDrives);
    keys("maxPhysicalDrives", maxPhysicalDrives);
    keys("mixedMode", mixedMode);
    describeStates(keys);
    keys("ports", ports);
    keys("enclosures", enclosures);
    keys("drives", devices, Presence::Always);
    keys("logicalDrives", logicalDrives, Presence::Always);
    keys("remoteVolumes", remoteVolumes);
    keys("volumesCreated", volumesCreated);
}

} // namespace Sim
