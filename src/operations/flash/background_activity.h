#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/non_korvane_physical_drive.h"
#include "schema/enclosure/sep.h"

namespace Operations {

/// Pauses or resumes the work that a device does on its own. Pairing the two is the caller's duty.
class WriteBackgroundActivity final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE,
                                  Schema::ArrayController, Schema::SEP, Schema::NonKorvanePhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::NonKorvanePhysicalDrive& drive) override;

private:
    Core::OperationReturn checkState() const;
    bool pauses() const;
    Core::OperationReturn setStateThroughCSMI(CSMIDevice& device) const;
};

// Around a flash. A failure of either is no reason to give up the flash, or to doubt it: the controller collects the
// image and flashes it whether or not its work was paused, and the new firmware takes over only at the next restart.
// The caller learns of either failure all the same, to say what was not done: a resume that failed leaves the
// controller paused.
[[nodiscard]] bool pauseForFlash(BMICDevice& controller, bool disableHotplugEvents);
[[nodiscard]] bool resumeAfterFlash(BMICDevice& controller);

/// True unless the operation's argument says otherwise.
bool disablesHotplugEvents(const Core::DeviceOperation& operation);
void describeHotplugEvents(Core::Capability& parent);

/// Whether the device is, or lies below, a host bus adapter whose driver speaks CSMI.
bool isBehindCsmiAdapter(const Core::Device& device);

} // namespace Operations
