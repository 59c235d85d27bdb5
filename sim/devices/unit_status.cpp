#include "sim/devices/medium.h"

namespace Sim {
namespace {

Outcome testUnitReady(ScsiRequest& request)
{
    const Unit& unit = request.unit;
    const bool isReady = request.target == kController || Medium::of(unit).isReady;
    return isReady ? good() : failed(kNotReady);
}

/// Sense data travels with the command that caused it, so none is ever left over.
Outcome requestSense(ScsiRequest& request)
{
    return request.answer(Sense{}.encode());
}

Outcome supportedLogPages(ScsiRequest& request)
{
    const Bytes pages = supportedPages(request, 64);
    Bytes data(4 + pages.size());
    putBig(data, 2, 2, pages.size());
    putBytes(data, 4, pages);
    return request.answer(data);
}

const ScsiCommands kCommands{
    {.opcode = 0x00, .direction = Direction::None, .handler = testUnitReady, .effect = Effect::Reads},
    {0x03, Direction::In, requestSense},
    {0x4D, Direction::In, supportedLogPages, 0, logPageIs<0x00>, kDisk | kTape},
};

} // namespace
} // namespace Sim
