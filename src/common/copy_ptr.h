#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Common {

/// The payload buffer of a command: a zero-filled T that is copied with its owner.
///
/// Its size in bytes is its own, as a device may ask for a longer buffer than T. Whatever the size, a whole T stands
/// behind a pointer that is not null.
template <typename T>
class copy_ptr {
public:
    /// A null pointer.
    copy_ptr() = default;
    explicit copy_ptr(const T& payload) { copyFrom(payload); }

    static copy_ptr zeroed(std::size_t byteCount = sizeof(T))
    {
        copy_ptr buffer;
        buffer.resize(byteCount);
        return buffer;
    }

    /// Replaces the buffer by one that holds just `payload`.
    void copyFrom(const T& payload)
    {
        const auto* first = reinterpret_cast<const std::uint8_t*>(&payload);
        m_storage = std::vector<std::uint8_t>(first, first + sizeof(T));
        m_size = sizeof(T);
    }

    /// Keeps the leading bytes and zero-fills the rest. Invalidates pointers into the buffer.
    void resize(std::size_t byteCount)
    {
        m_storage.resize(std::min(byteCount, size()));
        m_storage.resize(std::max(byteCount, sizeof(T)));
        m_size = byteCount;
    }

    void reset() { m_storage.clear(); }

    explicit operator bool() const { return !m_storage.empty(); }
    std::size_t size() const { return *this ? m_size : 0; }

    T* get() { return *this ? reinterpret_cast<T*>(m_storage.data()) : nullptr; }
    const T* get() const { return *this ? reinterpret_cast<const T*>(m_storage.data()) : nullptr; }
    T* operator->() { return get(); }
    const T* operator->() const { return get(); }
    T& operator*() { return *get(); }
    const T& operator*() const { return *get(); }

    std::span<std::uint8_t> bytes() { return {m_storage.data(), size()}; }
    std::span<const std::uint8_t> bytes() const { return {m_storage.data(), size()}; }

private:
    std::vector<std::uint8_t> m_storage;
    std::size_t m_size = 0;
};

} // namespace Common
