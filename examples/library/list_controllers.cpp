// Lists the array controllers of this machine with their logical drives, straight from the device library.
//
// The library discovers the whole tree when the root is first asked for; every device is a set of attributes whose
// names and values are the vocabulary's constants.

#include "core/device_factory.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "operations/registry/library_start_up.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

#include <cstdio>

using namespace Interface::Vocabulary;

int main()
{
    EnableBaseOperations();
    const Core::DevicePtr root = Core::DeviceFactory::GetRoot();
    for (const auto& controller : Core::descendants<Schema::ArrayController>(*root)) {
        std::printf("%s, firmware %s\n", controller->GetValueFor(ATTR_NAME_SERIAL_NUMBER).c_str(),
                    controller->GetValueFor(ATTR_NAME_FIRMWARE_VERSION).c_str());
        for (const auto& drive : Core::descendants<Schema::LogicalDrive>(*controller))
            std::printf("    logical drive %s: %s blocks\n", drive->GetValueFor(ATTR_NAME_DRIVE_NUMBER).c_str(),
                        drive->GetValueFor(ATTR_NAME_TOTAL_BLOCKS).c_str());
    }
    return 0;
}
