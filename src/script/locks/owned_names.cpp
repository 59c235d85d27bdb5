#include "script/locks/owned_names.h"

#include "platform/platform.h"

#include <array>
#include <climits>
#include <span>

namespace QDMCOMMON::OwnedNames {
namespace {

/// One for the application and one for each controller.
constexpr std::size_t kMostLocks = 256;

/// Ends in a NUL; empty while it is free.
using Slot = std::array<char, NAME_MAX + 1>;

std::span<Slot> slots()
{
    static constinit std::array<Slot, kMostLocks> table{};
    return table;
}

Slot* findSlot(std::string_view name)
{
    for (Slot& slot : slots()) {
        if (slot.data() == name)
            return &slot;
    }
    return nullptr;
}

} // namespace

bool add(std::string_view name)
{
    Slot* slot = findSlot("");
    if (!slot || name.size() >= slot->size())
        return false;
    name.copy(slot->data(), name.size());
    return true;
}

void remove(std::string_view name)
{
    if (Slot* slot = findSlot(name))
        slot->fill('\0');
}

void unlinkAll()
{
    for (Slot& slot : slots()) {
        if (slot.front() != '\0')
            Platform::current().unlinkSemaphore(slot.data());
        slot.fill('\0');
    }
}

} // namespace QDMCOMMON::OwnedNames
