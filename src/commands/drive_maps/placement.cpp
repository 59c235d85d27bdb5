#include "commands/drive_maps/placement.h"

#include <algorithm>

namespace {

/// As much of the `size` bytes at `offset` as lies inside the payload.
template <class Byte>
std::span<Byte> clip(std::span<Byte> payload, uint64_t offset, size_t size)
{
    if (offset >= payload.size())
        return {};
    return payload.subspan(offset, std::min<size_t>(size, payload.size() - offset));
}

void zero(std::span<uint8_t> payload, PayloadField field)
{
    std::ranges::fill(clip(payload, field.offset, field.size), 0);
}

size_t bytesFor(size_t drives, Entry entry)
{
    return (drives * static_cast<size_t>(entry) + 7) / 8;
}

} // namespace

Placement::Placement(const DriveLayout& layout, DriveLimits limits) : m_layout(layout)
{
    const bool physical = layout.kind == DriveKind::Physical;
    const size_t drives = physical ? limits.physicalDrives : limits.logicalDrives;
    m_extended =
        drives > (physical ? kFixedPhysicalDrives : kFixedLogicalDrives) || layout.rule == LayoutRule::AlwaysExtended;

    if (m_extended)
        m_byteSize = bytesFor(drives, layout.extendedEntry);
    else if (layout.rule == LayoutRule::CutFixedForm)
        m_byteSize = bytesFor(drives, layout.fixedEntry);
    else
        m_byteSize = layout.fixedForm.size;
}

size_t Placement::entryBytes() const
{
    return bytesFor(1, m_extended ? m_layout.extendedEntry : m_layout.fixedEntry);
}

uint64_t Placement::storedOffset(std::span<const uint8_t> payload) const
{
    const auto member = clip(payload, m_layout.offsetMember.offset, m_layout.offsetMember.size);
    return DriveValueArray({member.begin(), member.end()}, m_layout.offsetMember.size).get(0);
}

template <class Byte>
std::span<Byte> Placement::locate(std::span<Byte> payload) const
{
    if (!m_extended)
        return clip(payload, m_layout.fixedForm.offset, m_byteSize);

    const uint64_t offset = storedOffset(payload);
    return offset == 0 ? std::span<Byte>() : clip(payload, offset, m_byteSize);
}

std::vector<uint8_t> Placement::read(std::span<const uint8_t> payload) const
{
    std::vector<uint8_t> bytes(m_byteSize);
    std::ranges::copy(locate(payload), bytes.begin());
    return bytes;
}

size_t Placement::bytesPresent(std::span<const uint8_t> payload) const
{
    return locate(payload).size();
}

bool Placement::clearsOffset(std::span<const uint8_t> payload) const
{
    return m_layout.rule == LayoutRule::ClearOffset ||
           (m_layout.rule == LayoutRule::ClearOffsetIfInside && storedOffset(payload) < payload.size());
}

void Placement::clearPayload(std::span<uint8_t> payload) const
{
    zero(payload, m_layout.obsoleteForm);
    if (m_extended)
        zero(payload, m_layout.fixedForm);
    else if (clearsOffset(payload))
        zero(payload, m_layout.offsetMember);
}

bool Placement::write(std::span<const uint8_t> bytes, std::span<uint8_t> payload) const
{
    const std::span<uint8_t> place = locate(payload);
    if (place.size() != m_byteSize || bytes.size() != m_byteSize)
        return false;

    clearPayload(payload);
    std::ranges::copy(bytes, place.begin());
    return true;
}

std::vector<uint8_t> resizedBitmap(const DriveMap& drives, size_t byteSize)
{
    std::vector<uint8_t> bytes(drives.bytes().begin(), drives.bytes().end());
    bytes.resize(byteSize);
    return bytes;
}
