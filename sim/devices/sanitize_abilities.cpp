#include "sim/devices/sanitize_abilities.h"

#include "sim/firmware/ata.h"
#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kMaintenanceIn = 0xA3;
constexpr std::uint8_t kReportOpcodes = 0x0C;
constexpr std::uint8_t kSanitize = 0x48;
constexpr std::uint8_t kReadLogExt = 0x2F;

constexpr std::uint8_t kCapabilityPage = 0xD0;
constexpr std::size_t kCapabilityPageSize = 60;
constexpr std::size_t kHeaderSize = 4;

struct Method {
    bool SanitizeAbilities::*isOffered;
    unsigned serviceAction; ///< Also its bit on the capability page, and one more than its place in the lists there.
    std::uint16_t estimate;
};

constexpr Method kMethods[] = {
    {&SanitizeAbilities::overwrite, 1, 240},
    {&SanitizeAbilities::blockErase, 2, 12},
    {&SanitizeAbilities::cryptoScramble, 3, 1},
};

Bytes capabilityPageOf(const Device& drive)
{
    constexpr std::size_t kEstimatesAt = 28;
    constexpr std::size_t kMethodsAt = 42;
    constexpr std::size_t kUnrestrictedAt = 46;
    const auto& abilities = drive.state<SanitizeAbilities>();

    Bytes page{0, kCapabilityPage, 0, kCapabilityPageSize - kHeaderSize};
    page.resize(kCapabilityPageSize);
    for (const Method& method : kMethods) {
        if (!(abilities.*method.isOffered))
            continue;
        const std::size_t place = method.serviceAction - 1;
        page[kMethodsAt] |= 1 << method.serviceAction;
        putBig(page, kEstimatesAt + 2 * place, 2, method.estimate);
        page[kUnrestrictedAt + place] = abilities.unrestricted;
    }
    return page;
}

Outcome reportSanitizeServiceAction(ScsiRequest& request)
{
    constexpr std::uint8_t kNotSupported = 1;
    constexpr std::uint8_t kSupported = 3;
    constexpr std::uint8_t kImmediate = 0x80;
    constexpr std::uint8_t kUnrestrictedExit = 0x20;
    const auto& abilities = request.unit.device->state<SanitizeAbilities>();

    for (const Method& method : kMethods) {
        if (method.serviceAction == request.field(4, 2) && abilities.*method.isOffered) {
            const std::uint8_t usage =
                kImmediate | (abilities.unrestricted ? kUnrestrictedExit : 0) | method.serviceAction;
            return request.answer(Bytes{0, kSupported, 0, 10, kSanitize, usage, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0});
        }
    }
    return request.answer(Bytes{0, kNotSupported, 0, 0});
}

bool asksAboutSanitize(const ScsiRequest& request)
{
    constexpr std::uint8_t kOneServiceAction = 2;
    return cdbByteIs<1, kReportOpcodes>(request) && cdbByteIs<2, kOneServiceAction>(request) &&
           cdbByteIs<3, kSanitize>(request);
}

bool asksCapabilityPage(const ScsiRequest& request)
{
    return vpdPageIs<kCapabilityPage>(request) && request.unit.device->state<SanitizeAbilities>().capabilityPage;
}

bool asksCapabilityLog(const AtaRequest& request)
{
    return ataLogIs<kCapabilityPage>(request) && request.drive.state<SanitizeAbilities>().capabilityPage;
}

const StoredState<Device, SanitizeAbilities> kStored;

const ScsiCommands kScsiCommands{
    {kInquiry, Direction::In,
     [](ScsiRequest& request) { return request.answer(capabilityPageOf(*request.unit.device)); }, 0, asksCapabilityPage,
     kDisk},
    {kMaintenanceIn, Direction::In, reportSanitizeServiceAction, 0, asksAboutSanitize, kDisk},
};

const AtaCommands kAtaCommands{
    {kReadLogExt, Direction::In, [](AtaRequest& request) { return request.answer(capabilityPageOf(request.drive)); }, 0,
     asksCapabilityLog},
};

} // namespace

void SanitizeAbilities::describe(Keys& keys)
{
    keys("cryptoScramble", cryptoScramble);
    keys("blockErase", blockErase);
    keys("overwrite", overwrite);
    keys("unrestricted", unrestricted);
    keys("capabilityPage", capabilityPage);
}

} // namespace Sim
