#pragma once

#include "commands/payloads/controller_settings.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "sim/bmic/controller/parameters.h"
#include "sim/bmic/features.h"
#include "tests/support/library.h"

namespace Testing {

/// For tests of the operations that change a controller's parameters.
struct SettingsTest : LibraryTest {
    static constexpr std::uint8_t kSetConfiguration = 0x51;
    static constexpr std::uint8_t kSetParameters = 0x63;
    static constexpr std::uint8_t kSenseParameters = 0x64;

    /// Drives 0 to 9 on port 1I, with these logical drives and further keys of the controller, both in JSON.
    static Sim::Machine serverWith(const std::string& logicalDrives, const std::string& keys = "")
    {
        std::string drives;
        for (int bay = 1; bay <= 10; ++bay) {
            drives += bay > 1 ? "," : "";
            drives += R"({"port": "1I", "box": 1, "blocks": 10000000, "bay": )" + std::to_string(bay) + "}";
        }
        return machineFrom(R"({"controllers": [{"slot": 1, "maxLogicalDrives": 32, "maxPhysicalDrives": 128, )" + keys +
                           R"("drives": [)" + drives + R"(], "logicalDrives": [)" + logicalDrives + "]}]}");
    }

    static Sim::Machine mirrored(const std::string& keys = "")
    {
        return serverWith(R"({"number": 1, "raid": "1", "dataDrives": [0, 1]})", keys);
    }

    CONTROLLER_PARAMETERS& parameters() { return simController().state<Sim::Parameters>().block; }
    Sim::Bytes sent(std::uint8_t opcode, std::size_t index = 0) { return commands(bmic(opcode)).at(index).sent; }
    std::vector<std::uint8_t> writes() { return opcodes(anyWrite()); }
};

} // namespace Testing
