#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"

namespace Operations {

/// Publishes a controller's status, features and settings; on the way back up the tree, what it has below it.
///
/// When one of the main sense commands fails, so does the read, and the controller is marked as not OK.
class ReadArrayControllerInfo final
    : public Core::TwoPassReadOperation<Interface::Vocabulary::OPERATION_READ_ARRAY_CONTROLLER_INFO,
                                        Schema::ArrayController> {
public:
    static constexpr std::uint16_t MNP_DEFAULT = 60; ///< Minutes.

    // Seconds.
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MIN = 0;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MAX = 255;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_DEFAULT = 15;

    // Whether the firmware is new enough to fill these members.
    static bool hasEvenMoreControllerFlags(const IDENTIFY_CONTROLLER& identity);
    static bool hasExtraControllerFlags(const IDENTIFY_CONTROLLER& identity);
    static bool hasCurrentControllerMode(const IDENTIFY_CONTROLLER& identity);

    /// The controller is able to have arrays: it runs in RAID or mixed mode, or knows of no modes.
    static bool isNotInHbaMode(const IDENTIFY_CONTROLLER& identity);

    /// The read takes no arguments. Its tree tells the write operations which RAID levels the controller has, each
    /// with its stripe sizes in blocks, ascending, one of them the default.
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;

    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
