#include "core/process_state.h"

#include <vector>

namespace Core {
namespace {

/// The slots that hold an object, oldest first.
class FilledSlots {
public:
    void push(Detail::StateSlot* slot)
    {
        const std::lock_guard lock(m_mutex);
        m_slots.push_back(slot);
    }

    Detail::StateSlot* pop()
    {
        const std::lock_guard lock(m_mutex);
        if (m_slots.empty())
            return nullptr;
        Detail::StateSlot* newest = m_slots.back();
        m_slots.pop_back();
        return newest;
    }

private:
    std::mutex m_mutex;
    std::vector<Detail::StateSlot*> m_slots;
};

FilledSlots& filledSlots()
{
    static FilledSlots slots;
    return slots;
}

} // namespace

void* Detail::StateSlot::get(std::shared_ptr<void> (*create)())
{
    if (void* object = m_object)
        return object;

    const std::lock_guard lock(m_creation);
    if (!m_owner) {
        m_owner = create();
        m_object = m_owner.get();
        filledSlots().push(this);
    }
    return m_object;
}

void Detail::StateSlot::clear()
{
    m_object = nullptr;
    m_owner.reset();
}

void resetProcessState()
{
    while (Detail::StateSlot* slot = filledSlots().pop())
        slot->clear();
}

} // namespace Core
