#include "sim/bmic/flash/state.h"

#include "sim/model/machine.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

const StoredState<Controller, ControllerFlash> kStoredFlash;
const StoredState<Controller, Nvram> kStoredNvram;
const StoredState<Controller, ModuleImages> kStoredModules;
const StoredState<Device, DeferredUpdate> kStoredUpdate;

} // namespace

Outcome SegmentedImage::receive(unsigned number, unsigned count, ByteView segment)
{
    if (number != segmentsReceived + 1 || number > count || (number > 1 && count != segmentCount))
        return rejected("the segment does not follow the one before", kCommandSequenceError);

    bytes.insert(bytes.end(), segment.begin(), segment.end());
    segmentCount = count;
    segmentsReceived = number;
    return good();
}

void SegmentedImage::describe(Keys& keys, std::string_view nameOfBytes)
{
    keys(nameOfBytes, bytes);
    keys("segmentCount", segmentCount);
    keys("segmentsReceived", segmentsReceived);
}

void ControllerFlash::describe(Keys& keys)
{
    collected.describe(keys, "collected");
    keys("image", image);
    keys("softResets", softResets);
    keys("runsOtherRom", runsOtherRom);
}

void Nvram::describe(Keys& keys)
{
    keys("contents", contents);
    keys("corruptsWrites", corruptsWrites);
}

void ModuleImages::describe(Keys& keys)
{
    keys("cache", cache);
    keys("carriers", carriers);
    keys("backplanes", backplanes);
}

void DeferredUpdate::describe(Keys& keys)
{
    package.describe(keys, "package");
    keys("queued", queued);
}

} // namespace Sim
