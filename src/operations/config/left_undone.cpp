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

void forgetLeftUndone(UndonePart part)
{
    std::erase_if(Core::processState<Noted>().parts, [&](const LeftUndone& noted) { return noted.part == part; });
}

void noteWhatADeletionLeft(const Core::OperationReturn& deletion)
{
    using namespace Interface::Vocabulary;
    constexpr std::pair<const char*, UndonePart> kLists[] = {
        {ATTR_NAME_OPERATION_BOOT_VOLUMES_LEFT, UndonePart::DeletedBootVolume},
        {ATTR_NAME_OPERATION_CONTENTS_LEFT, UndonePart::DeletedContents},
        {ATTR_NAME_OPERATION_CACHES_LEFT, UndonePart::CacheLeft},
        {ATTR_NAME_OPERATION_CACHES_UNPAIRED, UndonePart::CacheUnpaired},
    };
    for (const auto& [name, part] : kLists) {
        if (!deletion.HasAttribute(name))
            continue;
        for (const std::string& number : Common::split(deletion.GetValueFor(name), ","))
            noteLeftUndone({part, static_cast<std::uint16_t>(std::stoul(number))});
    }
}

std::vector<LeftUndone> takeLeftUndone()
{
    return std::exchange(Core::processState<Noted>().parts, {});
}

} // namespace Operations
