#include "script/actioneers/left_undone.h"

#include "script/errors/error_collector.h"
#include "script/support/numbers.h"

#include <algorithm>
#include <iterator>

namespace {

using Operations::UndonePart;

struct Warning {
    UndonePart part;
    const char* text;
    bool namesLogicalDrive = false;
};

constexpr Warning kWarnings[] = {
    {UndonePart::DiskSignature, ": its disk signature was not written.", true},
    {UndonePart::BootVolumes, ", a data drive of the new array is still set as a boot volume."},
    {UndonePart::ControllerSettings,
     ", the controller settings were not applied again after its first logical drive was created."},
    {UndonePart::ControllerSettingsUnread,
     ", the configuration of the controller could not be read after its first logical drive was created, so the "
     "controller settings were not applied again."},
    {UndonePart::SpareAssignments, ", the spares were not taken from the RAID 0 logical drives."},
    {UndonePart::SpareMode, ", the spare mode was not set back to its default."},
    {UndonePart::CacheSettings, ", the array accelerator settings were not set back to their defaults."},
    {UndonePart::BackgroundActivity, ", the background activity was not resumed after the firmware flash."},
    {UndonePart::DeletedBootVolume, ": it was deleted, and the boot volume settings may still name it.", true},
    {UndonePart::AbsorbedBootVolume, ": it was joined into its twin, and the boot volume settings may still name it.",
     true},
    {UndonePart::DeletedContents,
     ": it was deleted, and its partitions were not hidden, so a logical drive made in its place may show them.", true},
    {UndonePart::CacheLeft,
     ": this caching logical drive was not deleted with the logical drive that it cached; it caches nothing, and "
     "Size= 0 deletes it.",
     true},
    {UndonePart::CacheUnpaired,
     ": this caching logical drive was not deleted, and no longer caches the logical drive that it cached, which "
     "stays; it caches nothing, and Size= 0 deletes it.",
     true},
};
static_assert(std::size(kWarnings) == static_cast<std::size_t>(Operations::kLastUndonePart) + 1, "one for each part");

/// What `WorkLeftUndoneSoFar` holds for a signal that stops the run.
struct SoFar {
    std::vector<UndoneOnController>* parts = nullptr;
    std::string location;
    std::string name;
};

SoFar& workLeftUndoneSoFar()
{
    static SoFar soFar;
    return soFar;
}

} // namespace

WorkLeftUndoneSoFar::WorkLeftUndoneSoFar(std::vector<UndoneOnController>& parts)
{
    workLeftUndoneSoFar() = {&parts, "", ""};
}

WorkLeftUndoneSoFar::~WorkLeftUndoneSoFar()
{
    workLeftUndoneSoFar() = {};
}

void WorkLeftUndoneSoFar::workOn(const std::string& location, const std::string& name)
{
    workLeftUndoneSoFar().location = location;
    workLeftUndoneSoFar().name = name;
}

void reportWorkLeftUndoneSoFar(CError& errors)
{
    std::vector<UndoneOnController> outsideTheControllers;
    SoFar& soFar = workLeftUndoneSoFar();
    std::vector<UndoneOnController>& parts = soFar.parts ? *soFar.parts : outsideTheControllers;
    takeWorkLeftUndone(parts, soFar.location, soFar.name);
    if (!parts.empty())
        reportWorkLeftUndone(errors, parts);
    parts.clear();
}

std::string detailOfWorkLeftUndone(const Operations::LeftUndone& undone)
{
    const Warning& warning = *std::ranges::find(kWarnings, undone.part, &Warning::part);
    const std::string drive =
        warning.namesLogicalDrive ? ", Logical Drive = " + toOneBasedText(std::to_string(undone.driveNumber)) : "";
    return drive + warning.text;
}

void takeWorkLeftUndone(std::vector<UndoneOnController>& parts, const std::string& location, const std::string& name)
{
    for (Operations::LeftUndone& undone : Operations::takeLeftUndone())
        parts.push_back({undone, location, name});
}

void reportWorkLeftUndone(CError& errors, const std::vector<UndoneOnController>& parts)
{
    // What the run reports after them, such as the error of a signal that stopped it, names the controller as before.
    const CError::ContextKept context(errors);
    for (const UndoneOnController& part : parts) {
        errors.setControllerContext(part.location, part.name);
        const std::string detail = detailOfWorkLeftUndone(part.undone);
        if (errors.hasErrors())
            errors.addWarning(CError::CommandFailed, detail);
        else
            errors.addError(CError::CommandFailed, detail);
    }
}
