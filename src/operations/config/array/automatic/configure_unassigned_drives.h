#pragma once

#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/config/array/drive_rules.h"
#include "schema/controller/array_controller.h"

#include <string>
#include <vector>

namespace Operations {

/// The drives of one array that the configuration of unassigned drives makes, and its spare.
struct AutomaticArray {
    PhysicalDrives dataDrives;
    Core::DevicePtr spare;
};

/// The next array that the configuration makes of `candidates`, the drives that a new array may take, in the
/// controller's order: the largest drive and the others of its interface, the larger ones first, and with
/// `assignSpare` the largest of more than three as the spare. No data drives where there is no candidate.
AutomaticArray planNextAutomaticArray(const Core::Device& controller, PhysicalDrives candidates, bool assignSpare);

/// The levels that the configuration offers for the first array, of that many data drives, in the controller's order;
/// the last is the default.
std::vector<std::string> automaticRaidLevels(Core::Device& controller, std::uint16_t driveCount);

/// Makes an array of the unassigned drives of each interface, and fills it with logical drives of the level
/// ATTR_NAME_RAID. With ATTR_NAME_ASSIGN_SPARE, the largest of more than three drives becomes its spare.
class WriteConfigureUnassignedPhysicalDrive final
    : public Core::WriteOperation<Interface::Vocabulary::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE,
                                  Schema::ArrayController> {
public:
    Core::FilterReturn availability(Schema::ArrayController& controller) const override;
    void describeArguments(Schema::ArrayController& controller, Core::Capability& root) override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
