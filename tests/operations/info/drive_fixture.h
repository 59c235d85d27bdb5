#pragma once

#include "interface/vocabulary.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/library.h"

namespace Testing {

/// Attributes and their texts. An empty text stands for an absent attribute.
using Texts = std::vector<std::pair<const char*, const char*>>;

inline void expectAttributes(const Core::AttributeSource& device, const Texts& expected)
{
    for (const auto& [name, text] : expected)
        EXPECT_EQ(device.GetValueFor(name), text) << name;
}

/// Tests of physical drive 0.
class DriveTest : public LibraryTest {
public:
    /// A controller with one drive. The arguments are more keys for each, every one followed by a comma.
    void startWithDrive(const std::string& driveKeys = "", const std::string& controllerKeys = "")
    {
        start(R"({"controllers": [{)" + controllerKeys + R"("slot": 1, "drives": [{)" + driveKeys +
              R"("port": "1I", "box": 1, "bay": 3, "blocks": 585937500}]}]})");
    }

    Sim::Device& simDrive() { return simController().devices.at(0); }

    /// Reads the drive again, and nothing else.
    Schema::PhysicalDrive& refreshed()
    {
        physicalDrive().Refresh();
        return physicalDrive();
    }

    /// Overwrites bytes of what the controller says of the drive.
    void patchIdentity(std::size_t offset, Sim::Bytes bytes) { patch(bmicForDrive(0x15, 0), offset, std::move(bytes)); }
};

} // namespace Testing
