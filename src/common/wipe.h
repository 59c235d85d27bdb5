#pragma once

// Zero-fills for passwords and keys, which the compiler cannot drop as dead stores.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Common {

void wipe(std::span<std::uint8_t> secret);

/// Leaves the text empty. Zero-fills all of its storage, also what lies past its end.
void wipe(std::string& secret);

/// Zero-fills the storage that it frees, for a container whose elements may hold a secret: a short text lies within
/// its element, and an element that moves when the container grows or erases leaves its characters behind.
template <typename T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() = default;
    template <typename Other>
    WipingAllocator(const WipingAllocator<Other>&) noexcept
    {}

    T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }

    void deallocate(T* storage, std::size_t count) noexcept
    {
        wipe(std::span(reinterpret_cast<std::uint8_t*>(storage), count * sizeof(T)));
        std::allocator<T>().deallocate(storage, count);
    }

    template <typename Other>
    bool operator==(const WipingAllocator<Other>&) const noexcept
    {
        return true;
    }
};

} // namespace Common
