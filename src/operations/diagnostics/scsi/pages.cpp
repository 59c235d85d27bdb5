#include "operations/diagnostics/scsi/pages.h"

#include "commands/scsi/inquiry_commands.h"
#include "commands/scsi/mode_commands.h"
#include "operations/diagnostics/dump/hex_text.h"
#include "operations/diagnostics/dump/structure.h"

namespace Operations::Diagnostics {
namespace {

// The sizes that these members show are nominal: they do not follow the data.
constexpr std::uint8_t kIdentifierSize = 124;
constexpr std::uint8_t kVariableSize = 0;

void addByte(const Node& parent, const char* name, std::uint8_t value)
{
    parent.addMember({.type = "BYTE", .name = name, .size = std::uint8_t{1}, .value = formatHexByte(value)});
}

void addBytes(const Node& parent, const char* name, std::uint8_t size, const std::string& bytes)
{
    parent.addMember(
        {.type = "BYTE []", .name = name, .size = size, .value = formatHexBytes(Common::bytesOfText(bytes))});
}

} // namespace

void dumpVPDPage80(SCSIDevice& device, const Node& parent)
{
    constexpr const char* kName = "VPD_PAGE_80";
    constexpr std::size_t kLengthAt = 3;
    constexpr std::size_t kSerialNumberAt = 4;

    VPDPage80 page;
    if (!executeOrDumpStatus(page, device, kName, parent))
        return;

    const std::uint8_t length = page.reply()[kLengthAt];
    parent.addStructure(kName).addMember({.type = "char []",
                                          .name = "bProductSerialNumber",
                                          .size = length,
                                          .value = page.reply().rawText(kSerialNumberAt, length)});
}

void dumpVPDPage83(SCSIDevice& device, const Node& parent)
{
    constexpr const char* kName = "VPD_PAGE_83";

    VPDPage83 page;
    if (!executeOrDumpStatus(page, device, kName, parent))
        return;

    const Node designators =
        parent.addStructure(kName).addMemberStructure({.type = "DEVICE_IDENTIFICATION []", .name = "array"});
    for (const DEVICE_IDENTIFICATION& designator : page) {
        const Node instance = designators.addInstance();
        addByte(instance, "bCodeSet", designator.bCodeSet);
        addByte(instance, "bIdentifierType", designator.bIdentifierType);
        addByte(instance, "bAssociation", designator.bAssociation);
        addByte(instance, "bIdentifierLength", designator.bIdentifierLength);
        addBytes(instance, "bIdentifier", kIdentifierSize, designator.bIdentifier);
    }
}

void dumpModeSense10(SCSIDevice& device, const Node& parent)
{
    constexpr const char* kName = "MODE_SENSE_10";

    ModeSense10 modes;
    if (!executeOrDumpStatus(modes, device, kName, parent))
        return;

    const Node structure = parent.addStructure(kName);
    addBytes(structure, "bHeader", kVariableSize, modes.getHeader());

    const Node pages = structure.addMemberStructure({.type = "MODE_SENSE_PAGE []", .name = "ModePage"});
    for (const auto& [code, bytes] : modes.pages()) {
        const Node instance = pages.addInstance();
        addByte(instance, "bPageNumber", code);
        addBytes(instance, "bPageData", kVariableSize, bytes);
    }
}

} // namespace Operations::Diagnostics
