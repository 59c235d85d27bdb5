#include "sim/model/device.h"

#include "sim/model/keys.h"

namespace Sim {
namespace {

constexpr Spelling<DeviceKind> kKinds[] = {
    {DeviceKind::Disk, "disk"},
    {DeviceKind::Tape, "tape"},
    {DeviceKind::Sep, "sep"},
    {DeviceKind::Expander, "expander"},
    {DeviceKind::ExternalController, "externalController"},
};

constexpr Spelling<DriveInterface> kInterfaces[] = {
    {DriveInterface::Sas, "SAS"},         {DriveInterface::Sata, "SATA"}, {DriveInterface::SasSsd, "SASSSD"},
    {DriveInterface::SataSsd, "SATASSD"}, {DriveInterface::Nvme, "NVME"},
};

} // namespace

unsigned Device::rotationRate() const
{
    if (isSolidState())
        return 1;
    return isSata() ? 7200 : 10000;
}

void Device::describe(Keys& keys)
{
    keys.choice("kind", kind, kKinds);
    keys.choice("interface", interface, kInterfaces, isDisk() ? Presence::Always : Presence::Optional);

    const bool sitsInBay = isDisk() && interface != DriveInterface::Nvme;
    const Presence location = sitsInBay ? Presence::Required : Presence::Optional;
    keys("port", port, location);
    keys("box", box, location);
    keys("bay", bay, location);
    keys("blocks", blocks, isDisk() ? Presence::Required : Presence::Optional);

    keys("number", fixedNumber);
    keys("blockSize", blockSize);
    keys("reservedBlocks", reservedBlocks);
    keys("failed", failed);
    keys("scsiTranslation", scsiTranslation);
    keys("vendor", vendor);
    keys("model", model);
    keys("serial", serial);
    keys("firmware", firmware);
    keys("sasAddress", sasAddress);
    keys("mounted", host.mounted);
    host.describe(keys);
    contents.describe(keys);
    describeStates(keys);

    if (blockSize == 0 || blockSize % BlockStore::kSectorSize != 0)
        keys.refuse("blockSize must be a multiple of 512");
}

} // namespace Sim
