#include "operations/diagnostics/enclosure/sep_information.h"

#include "commands/execute_and_report.h"
#include "commands/vendor/enclosure_commands.h"
#include "commands/vendor/sep_commands.h"
#include "common/byte_view.h"
#include "common/hex.h"
#include "common/text.h"
#include "operations/discovery/enclosures/attached_devices.h"
#include "schema/enclosure/product_ids.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

constexpr std::size_t kImageSize = 256;

constexpr std::uint8_t kAsicDescriptorOffset = 12;
constexpr std::uint8_t kAsicDescriptorId = 0x11;

/// The names under which the records of one part are published.
struct PartNames {
    std::uint8_t bufferId;
    const char* boardSerialNumber;
    const char* serialNumber;
    const char* partNumber;
    const char* sparePartNumber;
    const char* systemSku;
    const char* serviceInformation;
    const char* postInformation;
    const char* runtimeInformation;
    const char* failureCode;
    const char* failureDescription;
};

constexpr PartNames kParts[] = {
    {0x20, ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER, ATTR_NAME_IO_MODULE_SERIAL_NUMBER, ATTR_NAME_IO_MODULE_PART_NUMBER,
     ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER, ATTR_NAME_IO_MODULE_SYSTEM_SKU, ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION,
     ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION, ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION,
     ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE, ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION},
    {0x01, ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER, ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER,
     ATTR_NAME_BACKPLANE_1_PART_NUMBER, ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER, ATTR_NAME_BACKPLANE_1_SYSTEM_SKU,
     ATTR_NAME_BACKPLANE_1_LOG_SERVICE_INFORMATION, ATTR_NAME_BACKPLANE_1_LOG_POST_INFORMATION,
     ATTR_NAME_BACKPLANE_1_LOG_RUNTIME_INFORMATION, ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_CODE,
     ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION},
};

// The items of an image, which are tagged as resource data of PCI vital product data.
constexpr std::uint8_t kLargeItem = 0x80;
constexpr std::uint8_t kFiller = 0;
constexpr std::uint8_t kPointerItem = 0x4;
constexpr std::uint8_t kEndItem = 0xF;
enum LargeItem : std::uint8_t {
    kLogRecord = 0x04,
    kKeywords = 0x0D,
    kSerialNumber = 0x0E,
    kPartNumber = 0x0F,
    kSystemSku = 0x10,
    kSparePartNumber = 0x11,
};
constexpr std::uint8_t kBoardSerialKeyword = 0x3D; // In the low six bits.
constexpr std::size_t kFailureDescriptionLength = 20;

/// At most the bytes that `value` has, up to the first NUL.
std::string textOf(Common::ByteView value)
{
    const auto bytes = value.span();
    const auto end = std::ranges::find(bytes, 0);
    return {bytes.begin(), end};
}

std::string hexOf(Common::ByteView bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes.span())
        text += byteToHex(byte);
    return text;
}

/// Reads one image. An item that runs past the image ends the walk; what lies outside is never read.
class ImageWalk {
public:
    ImageWalk(Schema::SEP& sep, const PartNames& names, Common::ByteView image)
        : m_sep(sep), m_names(names), m_image(image)
    {}

    /// Walks the list at `start`. Gives the start of a second list if this one points at one, else the image size.
    std::size_t walk(std::size_t start)
    {
        std::size_t next = m_image.size();
        for (std::size_t position = start; position < m_image.size();) {
            const std::uint8_t tag = m_image[position];
            if (tag & kLargeItem) {
                if (!m_image.has(position + 1, 2))
                    break;
                const std::size_t length = m_image.le16(position + 1);
                if (!m_image.has(position + 3, length))
                    break;
                readLargeItem(tag & ~kLargeItem, m_image.sub(position + 3, length));
                position += 3 + length;
            } else if (tag == kFiller) {
                ++position;
            } else {
                const std::uint8_t name = (tag >> 3) & 0x0F;
                const std::size_t length = tag & 0x07;
                if (!m_image.has(position + 1, length))
                    break;
                if (name == kEndItem)
                    return next;
                if (name == kPointerItem)
                    next = length <= 2 ? m_image.le16(position + 1) : m_image.le32(position + 1);
                position += 1 + length;
            }
        }
        return next;
    }

private:
    void set(const char* name, std::string text) { m_sep.AddAttribute(name, std::move(text)); }

    void readLargeItem(std::uint8_t name, Common::ByteView value)
    {
        switch (name) {
        case kLogRecord:
            return readLogRecord(value);
        case kKeywords:
            return readKeywords(value);
        case kSerialNumber:
            return set(m_names.serialNumber, textOf(value));
        case kPartNumber:
            return set(m_names.partNumber, Trim(textOf(value)));
        case kSystemSku:
            return set(m_names.systemSku, Trim(textOf(value)));
        case kSparePartNumber:
            return set(m_names.sparePartNumber, Trim(textOf(value)));
        default:
            return;
        }
    }

    /// Its fields lie where they lie, whatever the item's length says; only the image bounds them.
    void readLogRecord(Common::ByteView value)
    {
        const std::size_t start = value.data() - m_image.data();
        const Common::ByteView record = m_image.sub(start);
        if (record.has(0, 1))
            set(m_names.serviceInformation, byteToHex(record[0]));
        if (record.has(1, 1))
            set(m_names.postInformation, byteToHex(record[1]));
        if (record.has(2, 4))
            set(m_names.runtimeInformation, dwordToHex(record.le32(2)));
        if (record.has(6, 6))
            set(m_names.failureCode, hexOf(record.sub(6, 6)));
        if (record.has(12, 1))
            set(m_names.failureDescription, textOf(record.sub(12, kFailureDescriptionLength)));
    }

    void readKeywords(Common::ByteView value)
    {
        for (std::size_t position = 0; value.has(position, 3);) {
            const std::uint8_t keyword = value[position];
            const std::size_t length = value.le16(position + 1);
            if (!value.has(position + 3, length))
                return;
            if ((keyword & 0x3F) == kBoardSerialKeyword)
                set(m_names.boardSerialNumber, textOf(value.sub(position + 3, length)));
            position += 3 + length;
        }
    }

    Schema::SEP& m_sep;
    const PartNames& m_names;
    Common::ByteView m_image;
};

void readPartRecords(Schema::SEP& sep, const PartNames& part)
{
    ReadSEPSubComponentNVRAM read(part.bufferId, kImageSize);
    read.setNoCacheUpdate(true);
    if (!read.execute(sep))
        return;

    ImageWalk walk(sep, part, read.reply());
    if (const std::size_t second = walk.walk(0); second < kImageSize)
        static_cast<void>(walk.walk(second)); // A second list points nowhere further.
}

Core::OperationReturn readAsicRevision(Schema::SEP& sep)
{
    ReadExpanderAsicRevision read;
    Core::OperationReturn result;
    if (!executeAndReport(read, sep, result))
        return result;
    if (read.reply()[kAsicDescriptorOffset] != kAsicDescriptorId)
        return Core::failure(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID);

    const auto revision = static_cast<char>('A' + static_cast<std::uint8_t>(read.revision()));
    sep.SetAttribute(ATTR_NAME_ASIC_REVISION, std::string("Rev ") + revision);
    return result;
}

std::size_t productIndex(const Schema::SEP& sep)
{
    return FindStringIndex(kProductsWithPartRecords, normalizeProductId(sep));
}

} // namespace

Core::FilterReturn ReadSEPInfo::availability(Schema::SEP& sep) const
{
    return Core::available().require(sep.HasAttribute(ATTR_NAME_PRODUCT_ID) &&
                                         productIndex(sep) < std::size(kProductsWithPartRecords),
                                     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

Core::OperationReturn ReadSEPInfo::visit(Schema::SEP& sep)
{
    const std::size_t product = productIndex(sep);
    if (product == 0)
        return readAsicRevision(sep);
    if (product < std::size(kProductsWithPartRecords)) {
        for (const PartNames& part : kParts)
            readPartRecords(sep, part);
    }
    return Core::success();
}

} // namespace Operations
