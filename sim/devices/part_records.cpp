// The records that some enclosure processors keep of the enclosure's replaceable parts, in small NVRAMs.

#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint8_t kReadBuffer = 0x3C;
constexpr std::uint8_t kVendorMode = 0x01;
constexpr std::uint8_t kIoModule = 0x20;
constexpr std::uint8_t kFirstBackplane = 0x01;
constexpr std::size_t kImageSize = 256;

struct PartRecords {
    static constexpr std::string_view kKey = "partRecords";

    // The images as the NVRAMs hold them; a part without one does not answer.
    Bytes ioModule;
    Bytes backplane;

    void describe(Keys& keys)
    {
        keys("ioModule", ioModule);
        keys("backplane", backplane);
        if (ioModule.size() > kImageSize || backplane.size() > kImageSize)
            keys.refuse("an image holds at most 256 bytes");
    }
};

const StoredState<Device, PartRecords> kStored;

Outcome readPartRecord(ScsiRequest& request)
{
    const auto& records = request.unit.device->state<PartRecords>();
    const Bytes& image = request.cdb[2] == kIoModule ? records.ioModule : records.backplane;
    if (image.empty())
        return rejected("no such part", kInvalidFieldInCdb);

    Bytes whole(kImageSize);
    putBytes(whole, 0, image);
    return request.answer(whole);
}

template <std::uint8_t Part>
bool asksForPart(const ScsiRequest& request)
{
    return cdbByteIs<1, kVendorMode, 0x1F>(request) && cdbByteIs<2, Part>(request);
}

const ScsiCommands kCommands{
    {kReadBuffer, Direction::In, readPartRecord, 0, asksForPart<kIoModule>, kSep},
    {kReadBuffer, Direction::In, readPartRecord, 0, asksForPart<kFirstBackplane>, kSep},
};

} // namespace
} // namespace Sim
