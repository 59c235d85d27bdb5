// Lists the array controllers of a machine with their logical drives, straight from the device library.
//
// The root is made when it is first asked for; its reenumeration discovers the whole tree below it. Every device is a
// set of attributes whose names and values are the vocabulary's constants. Logical drives count from 0 here.

#include "list_controllers.h"

#include "core/device_factory.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/registry/library_start_up.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

#include <cstdio>

using namespace Interface::Vocabulary;

void listControllers()
{
    EnableBaseOperations();
    const Core::DevicePtr root = Core::DeviceFactory::GetRoot();
    root->Reenumerate();
    for (const auto& controller : Core::descendants<Schema::ArrayController>(*root)) {
        std::printf("%s, firmware %s\n", controller->GetValueFor(ATTR_NAME_CONTROLLER_SERIAL_NUMBER).c_str(),
                    controller->GetValueFor(ATTR_NAME_FIRMWARE_VERSION).c_str());
        for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*controller))
            std::printf("    logical drive %s: %s blocks\n", drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER).c_str(),
                        drive->GetValueFor(ATTR_NAME_USEABLE_BLOCKS).c_str());
    }
}
