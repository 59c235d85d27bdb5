#include "script/capture/capture.h"

#include "common/timing.h"
#include "script/capture/sections.h"

#include <algorithm>

namespace {

constexpr char kVersion[] = "2.40.13.0";

/// As ctime gives it, with the line feed.
std::string captureTimeStamp()
{
    return Common::time().format("%a %b %e %H:%M:%S %Y\n");
}

void writeHeader(const ScriptWriter& script)
{
    script.verbatim({.xml = "<?xml version=\"1.0\"?>\n<Config.document>\n"});
    script.comment("Date captured: " + captureTimeStamp());
    script.comment(std::string("Version: ") + kVersion);
    script.verbatim({.ini = "\n"});
    script.statement("Action", "Configure");
    script.statement("Method", "Custom");
    script.verbatim({"\n", "\n"});
}

/// A location that two controllers share would send both their sections to the first of them.
const std::string& referenceTo(const Controller& controller, std::span<const Controller> all)
{
    const bool isLocationShared = std::ranges::count(all, controller.m_locationText, &Controller::m_locationText) > 1;
    return isLocationShared && !controller.m_serialNumber.empty() ? controller.m_serialNumber
                                                                  : controller.m_locationText;
}

/// Nothing tells the slot of a controller whose identity could not be read, so it stands after those that it does; the
/// driver's listing tells its serial number, where it answered that.
void writeMissedControllers(const ScriptWriter& script, std::span<const std::string> serialNumbers)
{
    for (const std::string& serialNumber : serialNumbers) {
        script.verbatim({.ini = "\n"});
        script.comment(
            "Warning: " + (serialNumber.empty() ? "A controller" : "The controller of SerialNumber " + serialNumber) +
            " could not be read, and this capture holds nothing of it.");
    }
}

} // namespace

std::string captureText(std::span<const Controller> controllers, CaptureForm form,
                        std::span<const std::string> missedControllers)
{
    std::string text;
    const ScriptWriter script(text, form);
    writeHeader(script);
    for (const Controller& controller : controllers)
        writeControllerSection(script, controller, referenceTo(controller, controllers));
    writeMissedControllers(script, missedControllers);
    script.closeSection("Config.document");
    return text;
}
