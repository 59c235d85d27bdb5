#include "os/discovery/devices/sas_topology.h"

#include "common/byte_view.h"
#include "common/debug_log.h"
#include "common/timing.h"
#include "os/log_masks.h"
#include "os/transport/csmi.h"

#include <algorithm>
#include <map>

using Common::ByteView;
using Common::DebugLog;

namespace Core::SysMod {
namespace {

using namespace Csmi;

constexpr std::uint8_t kEndDeviceProtocols = kProtocolSata | kProtocolSsp;
constexpr std::uint32_t kPauseBeforeDiscoverMilliseconds = 50;

struct SmpFunction {
    std::uint8_t code;
    std::uint32_t requestLength;
};
constexpr SmpFunction kReportGeneral{0x00, 4};
constexpr SmpFunction kDiscover{0x10, 12};

// Offsets in SMP frames
constexpr std::size_t kPhyNumberOffset = 9; // The phy to discover; the number of phys in the general report.
constexpr std::size_t kAttachedTypeOffset = 12;
constexpr std::size_t kAttachedProtocolsOffset = 15;
constexpr std::size_t kAttachedAddressOffset = 24;
constexpr std::size_t kVirtualPhyOffset = 43;
constexpr std::uint8_t kAttachedTypeMask = 0x70;
constexpr unsigned kVirtualPhyBit = 7;

// Byte 0 of the INQUIRY data
constexpr std::uint8_t kDirectAccessDevice = 0x00;
constexpr std::uint8_t kSequentialAccessDevice = 0x01;
constexpr std::uint8_t kEnclosureServicesDevice = 0x0D;
constexpr std::size_t kProductIdOffset = 16;

/// The way to a device.
struct Link {
    CsmiAddress address;
    std::uint8_t port = 0;
    CsmiAddress parent{};
};

std::uint64_t sasAddressKey(const Link& link)
{
    return ByteView(link.address.sasAddress).le64(0);
}

class TopologyWalk {
public:
    explicit TopologyWalk(const NodeHandle& adapter) : m_adapter(adapter) {}

    void walkAdapter()
    {
        PhyInfoBuffer info{};
        const CsmiOutcome outcome = csmiIoctl(m_adapter, kGetPhyInfo, Common::writableBytesOf(info));
        if (!outcome.delivered()) {
            DebugLog::print(
                LogMask::kDiscovery,
                "CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x%08X, llError: 0x%08X",
                outcome.returnCode, outcome.lastError);
            return;
        }

        DebugLog::print(LogMask::kDiscovery, "CSMI GetPhysInfo returns %d phys", info.phyCount);
        for (int index = 0; index < std::min<int>(info.phyCount, std::size(info.phys)); ++index)
            followAdapterPhy(info.phys[index], index);
    }

    std::vector<CSMIPhysicalDeviceInfo> devices() const
    {
        std::vector<CSMIPhysicalDeviceInfo> listed;
        for (const auto& [key, device] : m_records) {
            if (device.deviceType != DeviceType::kOther)
                listed.push_back(device);
        }
        return listed;
    }

private:
    static bool isKnownExpander(std::uint8_t attachedType)
    {
        return attachedType == kEdgeExpander || attachedType == kFanoutExpander;
    }

    /// False for a device that has been seen before.
    bool record(std::uint16_t deviceType, const Link& link)
    {
        return m_records.insert({sasAddressKey(link), {deviceType, link.address, link.parent}}).second;
    }

    void followAdapterPhy(const PhyEntity& phy, int index)
    {
        const Link link{{phy.phyIdentifier, phy.attachedSasAddress}, phy.portIdentifier};
        if (phy.attachedDeviceType == kEndDevice && (phy.attachedTargetProtocols & kEndDeviceProtocols)) {
            DebugLog::print(LogMask::kDiscovery, "Phy %d: End device.", index);
            DiscoverCSMIEndDevice(link);
        } else if (isKnownExpander(phy.attachedDeviceType) && (phy.attachedTargetProtocols & kProtocolSmp)) {
            DebugLog::print(LogMask::kDiscovery, "Phy %d: Expander.", index);
            DiscoverCSMIExpander(link, phy.attachedDeviceType);
        } else {
            DebugLog::print(LogMask::kDiscovery, "Phy %d: Unknown or not connected.", index);
        }
    }

    /// An expander is walked once, which also ends loops. One of an unknown kind is walked but not listed.
    void DiscoverCSMIExpander(const Link& expander, std::uint8_t attachedType)
    {
        if (!record(isKnownExpander(attachedType) ? DeviceType::kExpander : DeviceType::kOther, expander))
            return;
        const std::optional<SmpBody> general = sendSmp(expander, kReportGeneral);
        if (!general || general->responseBytes == 0)
            return;

        const std::uint8_t phyCount = Common::bytesOf(general->response)[kPhyNumberOffset];
        DebugLog::print(LogMask::kDiscovery, "Expander reports %d phys", phyCount);
        for (std::uint8_t phy = 0; phy < phyCount; ++phy) {
            Common::sleepMilliseconds(kPauseBeforeDiscoverMilliseconds);
            if (const std::optional<SmpBody> discovered = sendSmp(expander, kDiscover, phy))
                followExpanderPhy(expander, Common::bytesOf(discovered->response));
        }
    }

    void followExpanderPhy(const Link& expander, ByteView phy)
    {
        const Link link{{expander.address.phy, phy.read<Csmi::SasAddress>(kAttachedAddressOffset)},
                        expander.port,
                        expander.address};
        if (link.address.sasAddress == expander.address.sasAddress)
            return;

        // An enclosure processor inside the expander sits on a virtual phy, and need not announce a protocol.
        const std::uint8_t attachedType = phy[kAttachedTypeOffset] & kAttachedTypeMask;
        const bool takesCommands =
            phy.bit(kVirtualPhyOffset, kVirtualPhyBit) || (phy[kAttachedProtocolsOffset] & kEndDeviceProtocols);
        if (attachedType > kEndDevice)
            DiscoverCSMIExpander(link, attachedType);
        else if (attachedType == kEndDevice && takesCommands)
            DiscoverCSMIEndDevice(link);
    }

    void DiscoverCSMIEndDevice(const Link& link)
    {
        std::array<std::uint8_t, 116> data{};
        std::array<std::uint8_t, 40> sense{};
        const std::uint8_t inquiry[] = {0x12, 0, 0, 0, std::size(data), 0};
        SCSIRequest request{.direction = Direction::In, .cdb = inquiry, .buffer = data, .sense = sense};

        // The zeros that a refused INQUIRY leaves would read as a disk.
        if (!csmiSspPassthrough(m_adapter, link.address, request) || request.scsiStatus != 0)
            return;

        const std::string product = ByteView(data).text(kProductIdOffset);
        if (data[0] == kDirectAccessDevice) {
            DebugLog::print(LogMask::kDiscovery, "Direct Access Device. Product ID: %s", product.c_str());
            record(DeviceType::kPhysicalDrive, link);
        } else if (data[0] == kEnclosureServicesDevice) {
            DebugLog::print(LogMask::kDiscovery, "SES Device. Product ID: %s", product.c_str());
            record(DeviceType::kSep, link);
        } else if (data[0] == kSequentialAccessDevice) {
            DebugLog::print(LogMask::kDiscovery, "Sequential Access Device. Product ID: %s", product.c_str());
        }
    }

    std::optional<SmpBody> sendSmp(const Link& expander, SmpFunction function, std::uint8_t phy = 0) const
    {
        SmpBuffer buffer{};
        buffer.body.phyIdentifier = expander.address.phy;
        buffer.body.portIdentifier = expander.port;
        buffer.body.destination = expander.address.sasAddress;
        buffer.body.requestLength = function.requestLength;
        buffer.body.request.frameType = kSmpRequestFrame;
        buffer.body.request.function = function.code;
        Common::writableBytesOf(buffer.body.request)[kPhyNumberOffset] = phy;

        // The response frame of a request that the driver failed holds nothing that the expander answered.
        if (!csmiIoctl(m_adapter, kSmpPassthrough, Common::writableBytesOf(buffer)).succeeded())
            return std::nullopt;
        return buffer.body;
    }

    const NodeHandle& m_adapter;
    std::map<std::uint64_t, CSMIPhysicalDeviceInfo> m_records;
};

} // namespace

std::vector<CSMIPhysicalDeviceInfo> walkSasTopology(const NodeHandle& adapter)
{
    TopologyWalk walk(adapter);
    walk.walkAdapter();
    return walk.devices();
}

} // namespace Core::SysMod
