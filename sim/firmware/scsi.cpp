#include "sim/firmware/scsi.h"

namespace Sim {

std::uint8_t peripheralTypeOf(Target target)
{
    switch (target) {
    case kTape:
        return 0x01;
    case kController:
    case kExternalController:
        return 0x0C;
    case kSep:
        return 0x0D;
    case kExpander:
        return 0x1F;
    default:
        return 0x00;
    }
}

Bytes supportedPages(const ScsiRequest& request, unsigned pageCount)
{
    Bytes pages;
    ScsiRequest probe = request;
    for (unsigned page = 0; page < pageCount; ++page) {
        probe.cdb[2] = static_cast<std::uint8_t>(page);
        if (ScsiCommands::find(probe))
            pages.push_back(probe.cdb[2]);
    }
    return pages;
}

Outcome answerVpdPage(ScsiRequest& request, ByteView body)
{
    Bytes page(4 + body.size());
    page[0] = peripheralTypeOf(request.target);
    page[1] = request.cdb[2];
    putBig(page, 2, 2, body.size());
    putBytes(page, 4, body);
    return request.answer(page);
}

} // namespace Sim
