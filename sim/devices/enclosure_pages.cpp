// The SES pages in which an enclosure processor lists its elements and the versions of their firmware.

#include "sim/firmware/scsi.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

struct Elements {
    static constexpr std::string_view kKey = "elements";

    /// For each element type, in the order of the configuration page, the version of each of its elements.
    std::vector<std::vector<std::string>> versions;

    void describe(Keys& keys) { keys("versions", versions); }
};

const StoredState<Device, Elements> kStored;

constexpr std::uint8_t kReceiveDiagnosticResults = 0x1C;
constexpr std::uint8_t kConfigurationPage = 0x01;
constexpr std::uint8_t kElementDescriptorPage = 0x07;

constexpr std::size_t kPageHeaderSize = 8;
constexpr std::size_t kEnclosureDescriptorSize = 40;
constexpr std::size_t kDescriptorHeaderSize = 4;
constexpr std::size_t kVersionSize = 4;

Outcome answerPage(ScsiRequest& request, ByteView body)
{
    Bytes page(kPageHeaderSize + body.size());
    page[0] = request.cdb[2];
    putBig(page, 2, 2, page.size() - 4);
    putBytes(page, kPageHeaderSize, body);
    return request.answer(page);
}

Outcome configurationPage(ScsiRequest& request)
{
    Device& processor = *request.unit.device;
    const auto& types = processor.state<Elements>().versions;

    Bytes body(kEnclosureDescriptorSize);
    body[2] = types.size();
    body[3] = kEnclosureDescriptorSize - kDescriptorHeaderSize;
    putBytes(body, 4, processor.sasAddress);
    putText(body, 12, 8, processor.vendor);
    putText(body, 20, 16, processor.model);
    putText(body, 36, kVersionSize, processor.firmware);
    for (const auto& elements : types)
        body.insert(body.end(), {0, static_cast<std::uint8_t>(elements.size()), 0, 0});
    return answerPage(request, body);
}

void appendDescriptor(Bytes& body, std::string_view text, std::size_t width)
{
    const std::size_t start = body.size();
    body.resize(start + kDescriptorHeaderSize + width);
    putBig(body, start + 2, 2, width);
    putText(body, start + kDescriptorHeaderSize, width, text);
}

Outcome elementDescriptorPage(ScsiRequest& request)
{
    Bytes body;
    for (const auto& elements : request.unit.device->state<Elements>().versions) {
        appendDescriptor(body, "", 0);
        for (const std::string& version : elements)
            appendDescriptor(body, version, kVersionSize);
    }
    return answerPage(request, body);
}

const ScsiCommands kCommands{
    {kReceiveDiagnosticResults, Direction::In, configurationPage, 0, cdbByteIs<2, kConfigurationPage>, kSep},
    {kReceiveDiagnosticResults, Direction::In, elementDescriptorPage, 0, cdbByteIs<2, kElementDescriptorPage>, kSep},
};

} // namespace
} // namespace Sim
