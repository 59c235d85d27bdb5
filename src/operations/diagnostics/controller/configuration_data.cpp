#include "operations/diagnostics/controller/configuration_data.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "common/format.h"
#include "common/numbers.h"
#include "core/device_queries.h"
#include "operations/diagnostics/dump/hex_text.h"
#include "operations/diagnostics/dump/node.h"
#include "operations/info/drive/ris_reader.h"
#include "operations/registry/filters/controller_filter.h"
#include "schema/drive/physical_drive.h"

#include <map>

using namespace Interface::Vocabulary;
using Operations::Diagnostics::Member;
using Operations::Diagnostics::Node;

namespace Operations {
namespace {

// An area shorter than this ends before the creation identifier.
constexpr std::uint32_t kFewestBlocks = 9;
constexpr std::size_t kCreationIdAt = 4192;
constexpr std::size_t kCreationIdLength = 16;

struct Signature {
    std::size_t offset;
    std::string_view text;
};

// In the order in which they are looked for.
constexpr Signature kSignatures[] = {{8, "VXKV_RIS"}, {1, "PELMOR"}, {1, "GARNETH"}};
constexpr std::size_t kSignatureSearchLength = 20;

using Area = std::string; ///< Raw bytes, which order as unsigned bytes.

struct Findings {
    std::map<std::uint16_t, std::string> creationIds;
    std::map<Area, std::vector<std::uint16_t>> holders;
};

/// A read cannot tell a signature from anything else until the first one has arrived.
bool startsWithSignature(Common::ByteView first)
{
    return std::ranges::any_of(kSignatures, [&](const Signature& signature) {
        return first[signature.offset] == static_cast<std::uint8_t>(signature.text[0]);
    });
}

/// Empty when the area cannot be read whole. It grows as the reads succeed, so that a wild size ends in a failed read.
std::optional<Area> readArea(Schema::PhysicalDrive& drive, std::uint64_t firstBlock, std::uint32_t blockCount)
{
    Area area;
    const auto take = [&](std::span<const std::uint8_t> piece) {
        if (area.empty() && !startsWithSignature(piece))
            return false;
        area.append(piece.begin(), piece.end());
        return true;
    };
    if (!readReservedArea(drive, firstBlock, blockCount, take))
        return std::nullopt;
    return area;
}

void readDrive(Schema::ArrayController& controller, std::uint16_t number, Findings& findings)
{
    const auto drive =
        Core::descendant<Schema::PhysicalDrive>(controller, {{ATTR_NAME_DEVICE_NUMBER, std::to_string(number)}});
    Schema::PhysicalDrive::Identity identity;
    if (!drive || !Schema::PhysicalDrive::IdentifyPhysicalDrive(controller, number, identity)) {
        findings.holders[{}].push_back(number);
        return;
    }

    const std::uint32_t blocks = identity->dwRISSize;
    if (blocks < kFewestBlocks)
        return;
    std::optional<Area> area = readArea(*drive, identity->qwRISStartingLBA, blocks);
    if (!area)
        return;

    // The first byte and the last two differ from drive to drive without saying anything.
    (*area)[0] = 0;
    area->end()[-1] = 0;
    area->end()[-2] = 0;
    findings.creationIds[number] = area->substr(kCreationIdAt, kCreationIdLength);
    findings.holders[*area].push_back(number);
}

const Signature* signatureOf(const Area& area)
{
    if (area.size() <= kSignatureSearchLength)
        return nullptr;
    for (const Signature& signature : kSignatures) {
        if (area.compare(signature.offset, signature.text.size(), signature.text) == 0)
            return &signature;
    }
    return nullptr;
}

void report(const Findings& findings, const Node& root)
{
    const Node created = root.addStructure("CREATED_BY_DATA");
    for (const auto& [number, id] : findings.creationIds)
        created.addMember({.type = "char []",
                           .name = Common::format("DeviceNumber %d controller creation ID", number),
                           .size = static_cast<std::uint32_t>(id.size()),
                           .value = id});

    for (const auto& [area, numbers] : findings.holders) {
        const Node configuration = root.addStructure("CONFIGURATION_DATA");
        Common::Bytes words;
        for (const std::uint16_t number : numbers)
            words.insert(words.end(), {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
        const Node holders = configuration.addMember({.type = "WORD []",
                                                      .name = "wDeviceNumber",
                                                      .size = static_cast<std::uint32_t>(words.size()),
                                                      .value = formatHexWords(words)});
        for (const std::uint16_t number : numbers)
            holders.addIndex(number, {.association = associationByDeviceNumber(number)});

        if (const Signature* signature = signatureOf(area))
            configuration.addMember({.type = "char []",
                                     .name = "sRISSignature",
                                     .size = static_cast<std::uint32_t>(signature->text.size()),
                                     .value = std::string(signature->text)});
        configuration.addMember({.type = "BYTE []",
                                 .name = "bBuffer",
                                 .size = static_cast<std::uint32_t>(area.size()),
                                 .value = formatHexBytes(Common::bytesOfText(area))});
    }
}

} // namespace

Core::FilterReturn ReadConfigurationData::availability(Schema::ArrayController& controller) const
{
    if (controller.HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                     ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK) ||
        !controller.HasAttribute(ATTR_NAME_PHYSICAL_DRIVE_COUNT))
        return notApplicable();
    return Core::available().require(
        Common::toNumber<std::uint16_t>(controller.GetValueFor(ATTR_NAME_PHYSICAL_DRIVE_COUNT)) != 0,
        ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO);
}

Core::OperationReturn ReadConfigurationData::visit(Schema::ArrayController& controller)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    Core::OperationReturn result;
    if (!executeAndReport(identify, controller, result))
        return result;

    Findings findings;
    const PresentDriveMap present(controller, identify.buffer());
    for (std::size_t drive = 0; drive < present.bitCapacity(); ++drive) {
        if (present.test(drive))
            readDrive(controller, static_cast<std::uint16_t>(drive), findings);
    }
    report(findings, Node::publishRoot(result));
    return result;
}

} // namespace Operations
