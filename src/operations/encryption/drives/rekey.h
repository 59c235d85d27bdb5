#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

#include <optional>

namespace Operations {

/// Has the controller replace its own key, or that of a drive, or those of the encrypted logical drives of an array.
/// Given a password, it logs in for this alone.
class WriteSetEncryptionRekey final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_SET_ENCRYPTION_REKEY, Schema::ArrayController,
                                  Schema::Array, Schema::LogicalDrive, Schema::PhysicalDrive> {
public:
    Core::FilterReturn availability(Core::Device& device) const override;
    /// Its availability on the controller once it holds no logical drive, as the clearing of its configuration leaves
    /// it: never, for want of an encrypted volume, unless it is refused before for the controller's own state.
    /// `isEncrypting` is whether the controller encrypts by then, where that is not what it shows.
    static Core::FilterReturn judgeControllerWithoutLogicalDrives(Core::Device& controller,
                                                                  std::optional<bool> isEncrypting = {});
    /// Its availability on the controller once the clearing of its configuration has left it only the logical drives
    /// that a run makes, as the controller shows itself: `hasEncrypted` says whether one of those is encrypted. The
    /// logical drives themselves are the run's to judge, which makes them.
    static Core::FilterReturn judgeControllerWithLogicalDrivesMade(Core::Device& controller, bool hasEncrypted);
    void describeArguments(Core::Device& device, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    /// What a run on the controller with these arguments gives, where that needs no answer of it: without a password
    /// of its own, the failure where nobody is logged in or where the role may not rekey, or else a success after which
    /// a reading shows the controller as it was. Nothing with a password of its own, which is the controller's to
    /// judge, nor where the rights of the role could not be read.
    std::optional<Core::OperationReturn> rehearse(Schema::ArrayController& controller) const;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
