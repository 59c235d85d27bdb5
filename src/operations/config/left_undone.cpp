#include "operations/config/left_undone.h"

#include "common/text.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"

#include <algorithm>
#include <utility>

namespace Operations {
namespace {

struct Noted {
    std::vector<LeftUndone> parts;
};

} // namespace

void noteLeftUndone(LeftUndone undone)
{
    // A part may be found undone by an operation and by its caller.
    std::vector<LeftUndone>& parts = Core::processState<Noted>().parts;
    if (std::ranges::find(parts, undone) == parts.end())
        parts.push_back(undone);
}

void noteBootVolumesLeft(const Core::OperationReturn& deletion)
{
    using Interface::Vocabulary::ATTR_NAME_OPERATION_BOOT_VOLUMES_LEFT;
    if (!deletion.HasAttribute(ATTR_NAME_OPERATION_BOOT_VOLUMES_LEFT))
        return;
    for (const std::string& number : Common::split(deletion.GetValueFor(ATTR_NAME_OPERATION_BOOT_VOLUMES_LEFT), ","))
        noteLeftUndone({UndonePart::DeletedBootVolume, static_cast<std::uint16_t>(std::stoul(number))});
}

std::vector<LeftUndone> takeLeftUndone()
{
    return std::exchange(Core::processState<Noted>().parts, {});
}

} // namespace Operations
