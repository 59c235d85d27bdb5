#pragma once

#include "common/byte_view.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/enclosure/sep.h"

namespace Operations {

class SEPSelection;

/// Flashes enclosure processors by the method of their product: the one that it is performed on, or a selection of
/// those below a controller or host bus adapter.
///
/// A selection takes its image from memory only. If any of its SEPs fails, the result is a list of those failures.
class WriteFlashSEPFirmware final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_FLASH_SEP_FIRMWARE, Schema::ArrayController,
                                  Schema::SEP, Schema::HostBusAdapter> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

private:
    Core::OperationReturn flashSEPs(Core::Device& adapter) const;
    Core::OperationReturn flashSelection(Core::Device& adapter, SEPSelection& selection, Common::ByteView image) const;

    /// False where the device lies below an array controller that refused the pause.
    [[nodiscard]] bool pauseController(Core::Device& device) const;
};

} // namespace Operations
