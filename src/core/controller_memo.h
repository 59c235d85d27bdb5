#pragma once

// What the filters and the associations of a reenumeration work out for a controller from the trees, kept for the
// next question. After a reenumeration every array and logical drive of a controller asks the same questions, several
// times over.

#include "core/device.h"

#include <memory>
#include <mutex>

namespace Core {

/// The value last worked out, for one controller. It holds until the shape of any tree or any device's attribute
/// changes, or another controller is asked about.
template <typename Value>
class ControllerMemo {
public:
    /// `compute(controller)` makes the value when the one kept no longer holds.
    template <typename Compute>
    std::shared_ptr<const Value> of(const DevicePtr& controller, Compute compute)
    {
        const std::lock_guard lock(m_mutex);
        const std::uint64_t changeCount = Device::ChangeCount();
        if (!m_value || changeCount != m_changeCount || m_controller.lock() != controller) {
            m_value = std::make_shared<const Value>(compute(controller));
            m_controller = controller;
            m_changeCount = changeCount;
        }
        return m_value;
    }

private:
    std::mutex m_mutex;
    std::weak_ptr<const Device> m_controller; ///< Never one that has gone and left its address to another.
    std::uint64_t m_changeCount = 0;
    std::shared_ptr<const Value> m_value;
};

} // namespace Core
