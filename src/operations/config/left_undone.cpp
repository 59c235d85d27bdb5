#include "operations/config/left_undone.h"

#include "core/process_state.h"

#include <utility>

namespace Operations {
namespace {

struct Noted {
    std::vector<LeftUndone> parts;
};

} // namespace

void noteLeftUndone(LeftUndone undone)
{
    Core::processState<Noted>().parts.push_back(undone);
}

std::vector<LeftUndone> takeLeftUndone()
{
    return std::exchange(Core::processState<Noted>().parts, {});
}

} // namespace Operations
