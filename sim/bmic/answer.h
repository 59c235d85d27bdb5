// Building answers that have a fixed part and, on a controller with many drives, a tail.
#pragma once

#include "commands/payloads/payload.h"
#include "sim/firmware/bmic.h"

#include <algorithm>
#include <limits>

namespace Sim {

/// Device numbers or logical drive numbers, ascending.
using Numbers = std::vector<unsigned>;

inline bool contains(const Numbers& numbers, unsigned number)
{
    return std::ranges::find(numbers, number) != numbers.end();
}

/// Whether what is said of each drive goes into the tail rather than into a fixed member.
inline bool hasManyPhysicalDrives(const Controller& controller)
{
    return controller.maxPhysicalDrives > kFixedPhysicalDrives;
}

inline bool hasManyLogicalDrives(const Controller& controller)
{
    return controller.maxLogicalDrives > kFixedLogicalDrives;
}

Bytes bitmapOf(const Numbers& numbers, unsigned capacity);
Numbers numbersIn(ByteView bitmap);

/// The `size` bytes that an offset member of a request locates. Nothing when they begin inside the first
/// `fixedLength` bytes or pass the end of the transfer.
std::optional<ByteView> tailOf(const BmicRequest& request, std::size_t fixedLength, std::size_t offset,
                               std::size_t size);

/// Fills a text member, with zeros after the text unless other `padding` is given.
template <typename Character, std::size_t N>
void setText(Character (&member)[N], std::string_view text, char padding = '\0')
{
    putText({reinterpret_cast<std::uint8_t*>(member), N}, 0, N, text, padding);
}

/// For the 32-bit members in which all bits set refer to a 64-bit one.
inline std::uint32_t saturated(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

/// A payload that has dwTotalStructureLength, and its tail.
template <typename Payload>
class Answer {
public:
    /// By default the tail follows the whole structure, so that the host sees it only if it learns the length.
    explicit Answer(const Controller& controller, std::size_t tailOffset = sizeof(Payload))
        : m_controller(controller), m_tailOffset(tailOffset)
    {}

    Payload& operator*() { return m_fixed; }
    Payload* operator->() { return &m_fixed; }

    /// Yields where the bytes lie in the answer.
    std::uint32_t append(ByteView bytes)
    {
        const std::size_t offset = m_tailOffset + m_tail.size();
        m_tail.insert(m_tail.end(), bytes.begin(), bytes.end());
        return static_cast<std::uint32_t>(offset);
    }

    /// Appends one number of `width` bytes for each of `count` drives: 0, or what `values` holds for it.
    std::uint32_t appendArray(unsigned count, std::size_t width, const std::map<unsigned, unsigned>& values = {})
    {
        Bytes array(count * width);
        for (const auto& [drive, value] : values)
            putLittle(array, drive * width, width, value);
        return append(array);
    }

    /// Puts a set of physical drives into the one form that suits the controller.
    void putDrives(const Numbers& drives, ByteSpan fixedForm, KV_WORD& offsetMember)
    {
        const Bytes bitmap = bitmapOf(drives, m_controller.maxPhysicalDrives);
        if (hasManyPhysicalDrives(m_controller))
            offsetMember = append(bitmap);
        else
            putBytes(fixedForm, 0, bitmap);
    }

    Outcome deliver(BmicRequest& request, std::size_t minimumLength = 0)
    {
        Bytes whole(std::max({sizeof(Payload), m_tailOffset + m_tail.size(), minimumLength}));
        m_fixed.dwTotalStructureLength = static_cast<std::uint32_t>(whole.size());
        putBytes(whole, 0, bytesOfRecord(m_fixed));
        putBytes(whole, m_tailOffset, m_tail);
        return request.answer(whole);
    }

private:
    const Controller& m_controller;
    std::size_t m_tailOffset;
    Payload m_fixed{};
    Bytes m_tail;
};

/// The refusals of a command whose number names nothing.
Outcome noSuchLogicalDrive();
Outcome noSuchDevice();

} // namespace Sim
