#include "operations/info/controller/identity_flags.h"

#include "common/byte_view.h"

namespace Operations::ControllerInfo {
namespace {

std::uint32_t flagWord(const IDENTIFY_CONTROLLER& identity, std::size_t member)
{
    switch (member) {
    case offsetof(IDENTIFY_CONTROLLER, dwEvenMoreControllerFlags):
        return evenMoreControllerFlags(identity).value_or(0);
    case offsetof(IDENTIFY_CONTROLLER, dwExtraControllerFlags):
        return extraControllerFlags(identity).value_or(0);
    default:
        return Common::ByteView(Common::bytesOf(identity)).le32(member);
    }
}

} // namespace

bool IdentityBit::holdsFor(const IDENTIFY_CONTROLLER& identity) const
{
    const bool isSet = (flagWord(identity, member) >> bit) & 1;
    return isSet != negated;
}

void publishFlags(Core::AttributeSource& controller, const IDENTIFY_CONTROLLER& identity,
                  std::span<const IdentityFlag> flags, bool allowed)
{
    for (const IdentityFlag& flag : flags)
        controller.SetFlag(flag.name, allowed && flag.source.holdsFor(identity));
}

} // namespace Operations::ControllerInfo
