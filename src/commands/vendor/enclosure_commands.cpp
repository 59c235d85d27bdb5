#include "commands/vendor/enclosure_commands.h"

#include "common/byte_texts.h"
#include "common/format.h"

#include <algorithm>

using Common::ByteView;

namespace {

constexpr std::uint8_t kPageCodeValid = 0x01;
constexpr std::uint8_t kConfigurationPage = 0x01;
constexpr std::uint8_t kElementDescriptorPage = 0x07;
constexpr std::size_t kPageSize = 1032;
constexpr std::size_t kPageHeaderSize = 8;

// The configuration page: the enclosure's descriptor, then a header for each type of element.
constexpr std::size_t kProductRevisionOffset = 44;
constexpr std::size_t kTypeHeaderSize = 4;
constexpr std::size_t kElementCountByte = 1;

/// Descriptors begin with four bytes, the last of which counts those that follow.
constexpr std::size_t kDescriptorHeaderSize = 4;

/// The element types whose descriptor texts begin with a version, by position. Two of them stand in for each other.
constexpr std::size_t kVersionedTypes[] = {3, 4, 5, 6, 10, 12, 16, 18, 19};
constexpr std::size_t kFirstTwin = 6;
constexpr std::size_t kSecondTwin = 12;

// The version buffer: a header, then entries until one lacks the tag.
constexpr std::uint8_t kVersionBuffer = 0xD0;
constexpr std::size_t kVersionBufferSize = 164;
constexpr std::size_t kFirstEntry = 4;
constexpr std::size_t kEntrySize = 8;
constexpr std::uint8_t kEntryTag = 0x10;
constexpr std::size_t kEntryTypeByte = 2;
constexpr std::size_t kEntryVersion = 4;
constexpr std::size_t kAsicRevisionOffset = 20;
constexpr std::size_t kAsicReplySize = 24;

constexpr std::size_t kVersionSize = 4;

std::string versionAt(ByteView bytes, std::size_t offset)
{
    return DigitsAndDotsFromBytes(bytes.sub(offset, kVersionSize).span());
}

std::string numberVersions(const std::vector<std::string>& versions)
{
    std::string text;
    unsigned count = 0;
    for (const std::string& version : versions)
        if (!version.empty())
            text += Common::format("%s(%u) %s", text.empty() ? "" : ", ", ++count, version.c_str());
    return text;
}

std::size_t descriptorSize(ByteView descriptor)
{
    return kDescriptorHeaderSize + descriptor[kDescriptorHeaderSize - 1];
}

/// The descriptors of one element type: an overall one, then one for each element, all as long as the first.
class TypeDescriptors {
public:
    TypeDescriptors(ByteView bytes, std::size_t elementCount)
        : m_overall(bytes), m_elements(bytes.sub(descriptorSize(bytes))), m_elementCount(elementCount)
    {}

    ByteView following() const { return element(m_elementCount); }

    /// The overall descriptor speaks for all elements, if it has a text.
    std::vector<std::string> versions() const
    {
        if (m_elementCount > 0 && hasText(m_overall))
            return {versionAt(m_overall, kDescriptorHeaderSize)};

        std::vector<std::string> found;
        for (std::size_t index = 0; index < m_elementCount && hasText(m_elements); ++index)
            found.push_back(versionAt(element(index), kDescriptorHeaderSize));
        return found;
    }

private:
    static bool hasText(ByteView descriptor) { return descriptorSize(descriptor) > kDescriptorHeaderSize; }
    ByteView element(std::size_t index) const { return m_elements.sub(index * descriptorSize(m_elements)); }

    ByteView m_overall;
    ByteView m_elements;
    std::size_t m_elementCount;
};

bool isVersioned(std::size_t position)
{
    return std::find(std::begin(kVersionedTypes), std::end(kVersionedTypes), position) != std::end(kVersionedTypes);
}

Cdb versionBufferCdb(std::size_t length)
{
    return bufferCdb(ScsiOpcode::kReadBuffer, kVendorBufferMode, kVersionBuffer, 0, length);
}

} // namespace

ReadEnclosurePage::ReadEnclosurePage(std::uint8_t pageCode, std::uint16_t allocationLength)
    : ScsiReadCommand(
          Cdb(6, {ScsiOpcode::kReceiveDiagnosticResults, kPageCodeValid, pageCode}).put(3, 2, allocationLength),
          kPageSize)
{}

bool ReadEnclosurePage::interpretReply()
{
    convertField(2, 2);
    convertField(4, 4);
    return true;
}

// This page is asked for with four bytes more than are transferred.
ReadEnclosureConfigurationDiagnosticPage::ReadEnclosureConfigurationDiagnosticPage()
    : ReadEnclosurePage(kConfigurationPage, kPageSize + 4)
{}

std::string ReadEnclosureConfigurationDiagnosticPage::getProductRevision() const
{
    return versionAt(reply(), kProductRevisionOffset);
}

ReadEnclosureSubcomponentVersions2::ReadEnclosureSubcomponentVersions2()
    : ReadEnclosurePage(kElementDescriptorPage, kPageSize)
{}

ReadEnclosureSubcomponentVersions2::Versions
ReadEnclosureSubcomponentVersions2::formatVersions(ByteView configurationPage) const
{
    const ByteView enclosure = configurationPage.sub(kPageHeaderSize);
    const ByteView typeHeaders = enclosure.sub(descriptorSize(enclosure));

    Versions texts;
    ByteView descriptors = reply().sub(kPageHeaderSize);
    for (std::size_t position = 0; position < texts.size(); ++position) {
        const TypeDescriptors type(descriptors, typeHeaders[position * kTypeHeaderSize + kElementCountByte]);
        if (isVersioned(position))
            texts[position] = numberVersions(type.versions());
        descriptors = type.following();
    }

    if (texts[kFirstTwin].empty())
        texts[kFirstTwin] = texts[kSecondTwin];
    else if (texts[kSecondTwin].empty())
        texts[kSecondTwin] = texts[kFirstTwin];
    return texts;
}

ReadEnclosureSubcomponentVersions::ReadEnclosureSubcomponentVersions()
    : ScsiReadCommand(versionBufferCdb(kVersionBufferSize), kVersionBufferSize)
{}

bool ReadEnclosureSubcomponentVersions::interpretReply()
{
    convertField(2, 2);
    return true;
}

ReadEnclosureSubcomponentVersions::Versions ReadEnclosureSubcomponentVersions::formatVersions() const
{
    std::array<std::vector<std::string>, std::tuple_size_v<Versions>> byType;
    for (ByteView entry = reply().sub(kFirstEntry); entry[0] == kEntryTag; entry = entry.sub(kEntrySize))
        if (const std::size_t type = entry[kEntryTypeByte]; type < byType.size())
            byType[type].push_back(versionAt(entry, kEntryVersion));

    Versions texts;
    std::transform(byType.begin(), byType.end(), texts.begin(), numberVersions);
    return texts;
}

ReadExpanderAsicRevision::ReadExpanderAsicRevision() : ScsiReadCommand(versionBufferCdb(kAsicReplySize), kAsicReplySize)
{}

bool ReadExpanderAsicRevision::interpretReply()
{
    convertField(kAsicRevisionOffset, 4);
    return true;
}

std::uint32_t ReadExpanderAsicRevision::revision() const
{
    return reply().le32(kAsicRevisionOffset);
}
