// The diagnostic report on an array controller: its identity, then its other structures.

#include "operations/diagnostics/device_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/controller/structure_dumps.h"
#include "operations/diagnostics/dump/hex_text.h"
#include "operations/diagnostics/dump/structure.h"
#include "operations/diagnostics/scsi/pages.h"
#include "os/catalogue/controller_catalogue.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

bool isOrxDulvek(const Schema::ArrayController& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                        ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK);
}

/// After the members, the whole layout once more as bytes. It is as long as the layout, whatever the controller sent.
template <typename Trait>
void dumpLocalNvramOf(Schema::ArrayController& controller, const Node& root, std::string_view name)
{
    constexpr std::uint32_t kLayoutSize = sizeof(typename Trait::Payload);

    const auto nvram = dumpCommand(SenseControllerCommand<Trait>(), controller, name, root);
    if (!nvram)
        return;

    Common::Bytes raw(kLayoutSize);
    nvram->payload().copyTo(raw);
    nvram->node().addMember({.type = "BYTE []",
                             .name = "bNVRAMRawHexDump",
                             .size = kLayoutSize,
                             .offset = std::uint8_t{0},
                             .value = formatHexBytes(raw)});
}

void dumpLocalNvram(Schema::ArrayController& controller, std::uint32_t boardId, const Node& root)
{
    if (isOrxDulvek(controller))
        return;
    if (std::ranges::find(Core::SysMod::kHalmireBoardIds, boardId) != std::end(Core::SysMod::kHalmireBoardIds))
        return dumpLocalNvramOf<HalmireLocalNVRAMTrait>(controller, root, "HALMIRE_LOCAL_NVRAM");
    if (controller.HasAnyAttributeValue(
            ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
            {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORBISK, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN,
             ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK}))
        dumpLocalNvramOf<OrbiskLocalNVRAMTrait>(controller, root, "ORBISK_LOCAL_NVRAM");
}

} // namespace

void dumpController(Schema::ArrayController& controller, const Node& root)
{
    const std::uint32_t boardId = dumpIdentifyController(controller, root);

    dumpCacheConfigStatus(controller, root);
    dumpControllerParameters(controller, root);
    dumpMaintenanceOperation(controller, root);
    if (!isOrxDulvek(controller))
        dumpMNPStatus(controller, root);
    dumpSubsystemParameters(controller, root);
    dumpSurfaceStatus(controller, root);
    dumpExpansionAbility(controller, root);
    if (controller.HasAttributeValue(ATTR_NAME_DRIVE_ERASE_SUPPORTED, ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE) &&
        controller.HasAttributeValue(ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED,
                                     ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE))
        dumpEraseState(controller, root);
    dumpVPDPage80(controller, root);
    dumpVPDPage83(controller, root);
    dumpLocalNvram(controller, boardId, root);
    if (controller.HasAttributeValue(ATTR_NAME_POWER_MODE_SUPPORTED, ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE))
        dumpPowerMode(controller, root);
}

} // namespace Operations::Diagnostics
