#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/enclosure/storage_enclosure.h"

// The devices on a controller's ports that are not drives.

namespace Operations {

class DiscoverExpander final : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_EXPANDERS,
                                                              Schema::ArrayController, Schema::StorageEnclosure> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

/// Finds enclosure processors, also behind a host bus adapter. One that does not answer an INQUIRY is left out.
class DiscoverSEP final : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_SEPS,
                                                         Schema::ArrayController, Schema::StorageEnclosure> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

/// Finds the controllers of external storage systems. One that does not answer an INQUIRY is left out.
class DiscoverExternalArrayController final
    : public Core::DiscoverOperation<Interface::Vocabulary::OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS,
                                     Schema::ArrayController> {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

/// The text to compare with the PRODUCT_ID_ constants, blanks included; empty for a device without a product id. No
/// product that we know reports anything but its canonical id.
std::string normalizeProductId(const Core::Device& device);

} // namespace Operations
