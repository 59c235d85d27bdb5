#include "os/discovery/adapters/aacraid_adapter.h"

#include "common/debug_log.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "os/device_address.h"
#include "os/discovery/driver_names.h"
#include "os/file_system_entry.h"
#include "os/ioctl/aacraid_records.h"
#include "os/log_masks.h"
#include "os/transport/node_handle.h"

using Common::DebugLog;

namespace Core::SysMod {
namespace {

using namespace Aacraid;

/// The driver numbers its adapters in the order of their SCSI hosts.
unsigned countEarlierAacraidHosts(std::string_view hostName)
{
    const auto hostNumber = Common::toNumber<std::uint16_t>(hostName.substr(std::string_view("host").size()));
    unsigned count = 0;
    for (unsigned host = 0; host < hostNumber; ++host) {
        const FileSystemEntry procName("/sys/class/scsi_host/host" + std::to_string(host) + "/proc_name");
        count += procName.readValue() == Driver::kAacraid;
    }
    return count;
}

std::optional<unsigned> findMajorNumber()
{
    FileSystemFile devices("/proc/devices");
    if (!devices.open())
        return std::nullopt;
    while (const auto line = devices.nextPiece()) {
        if (Common::containsText(*line, "aac"))
            return Common::toNumber<unsigned>(*line);
    }
    return std::nullopt;
}

bool ensureNode(const std::string& path, Platform::DeviceNumber number)
{
    FileSystemEntry node(path);
    if (node.isCharacterDevice()) {
        if (node.deviceNumber().majorNumber == number.majorNumber)
            return true;

        // A stale node leads to some other driver, which must not get our requests.
        if (Platform::current().removeFile(path) != 0)
            return false;
    }

    // What counts is whether the node is there now, whoever made it.
    std::ignore = Platform::current().makeCharacterDevice(path, number);
    const bool created = node.refresh() && node.isCharacterDevice();
    DebugLog::print(LogMask::kDiscovery, "GetAACNodeName Created Node:%s, Major/Minor:%d/%d, Result: %s", path.c_str(),
                    number.majorNumber, number.minorNumber, created ? "succeeded" : "failed");
    return created;
}

std::optional<Fib> sendAacFib(const NodeHandle& node, std::uint16_t command)
{
    Fib fib{};
    fib.header.transferState = 1;
    fib.header.command = command;
    fib.header.structureType = 4;
    fib.header.size = 4;
    fib.header.senderSize = 512;
    if (node.doIoctl(FSACTL_SENDFIB, &fib) != 0)
        return std::nullopt;
    return fib;
}

std::string readDriverVersion(const NodeHandle& node)
{
    RevisionCheck revision{};
    if (node.doIoctl(FSACTL_MINIPORT_REV_CHECK, &revision) != 0) {
        DebugLog::write(LogMask::kDiscovery, "Error calling Rev. Check IOCTL");
        return {};
    }
    return Common::format("%d.%d.%d.%d\n", revision.version >> 24, revision.version >> 16 & 0xFF,
                          revision.version & 0xFF, revision.build);
}

bool failWith(std::string_view message)
{
    DebugLog::write(LogMask::kDiscovery, message);
    return false;
}

} // namespace

std::optional<std::string> GetAACNodeName(const std::string& sysfsPath)
{
    const auto host = FileSystemEntry(sysfsPath).findFirst("host*");
    if (!host) {
        DebugLog::print(LogMask::kDiscovery, "GetAACNodeName SCSI hostXX file not found under base dir: %s",
                        sysfsPath.c_str());
        return std::nullopt;
    }
    const std::optional<unsigned> majorNumber = findMajorNumber();
    if (!majorNumber) {
        DebugLog::write(LogMask::kDiscovery, "GetAACNodeName device major number not found for aac driver");
        return std::nullopt;
    }

    const Platform::DeviceNumber number{*majorNumber, countEarlierAacraidHosts(host->baseName())};
    const std::string path = "/dev/aac" + std::to_string(number.minorNumber);
    if (!ensureNode(path, number)) {
        DebugLog::print(LogMask::kDiscovery, "GetAACNodeName Bad Node:%s, Major/Minor:%d/%d, cannot be used",
                        path.c_str(), number.majorNumber, number.minorNumber);
        return std::nullopt;
    }
    return path;
}

bool readAacAdapterInfo(DescriptorFields& adapter)
{
    const NodeHandle node(adapter);
    if (!node.isOpen())
        return failWith("Could not open device node");

    const std::optional<Fib> information = sendAacFib(node, kRequestAdapterInfo);
    if (!information)
        return failWith("SendFIB Failed");
    if (!(information->options & kOptionSupplementaryInfo))
        return failWith("Supplemental adapter info flag not found");

    const std::optional<Fib> more = sendAacFib(node, kRequestSupplementaryInfo);
    if (!more)
        return failWith("Error in supplemental adapter info FIB");

    adapter.address = makeScsiAddress(more->virtualBus, more->virtualTarget, more->virtualLun);
    adapter.attachedAddress = adapter.address;
    adapter.driverVersion = readDriverVersion(node);
    return more->virtualBus != 0 || more->virtualTarget != 0 || more->virtualLun != 0;
}

} // namespace Core::SysMod
