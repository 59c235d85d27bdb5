#pragma once

#include "commands/drive_maps.h"
#include "common/byte_view.h"
#include "common/format.h"
#include "interface/vocabulary.h"
#include "operations/registry/library_start_up.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/library.h"

namespace Testing {

/// A test of the reads of arrays and logical drives, on one controller with eight drives of 1,000,000 blocks.
class VolumeInfoTest : public LibraryTest {
public:
    static constexpr std::uint8_t kIdentifyVolume = 0x10;
    static constexpr std::uint8_t kSenseStatus = 0x12;
    static constexpr std::uint8_t kIdentifyDrive = 0x15;
    static constexpr std::uint8_t kSenseConfiguration = 0x50;
    static constexpr std::uint8_t kSenseSurface = 0x70;
    static constexpr std::uint8_t kSenseCache = 0xC1;
    static constexpr std::uint8_t kSenseErase = 0xE5;

    /// Attributes with their texts; an empty text expects the attribute to be absent.
    using Expected = std::vector<std::pair<const char*, std::string>>;

    /// Both are JSON: the elements of the list, and further keys of the controller, each followed by a comma.
    void startWith(const std::string& logicalDrives, const std::string& controllerKeys = "")
    {
        start(machineWith(logicalDrives, controllerKeys));
    }

    /// As startWith, with the nth command that `filter` takes failing, in the first reading.
    void startFailing(const std::string& logicalDrives, Sim::CommandFilter filter, unsigned n)
    {
        install(machineWith(logicalDrives, ""));
        fail(std::move(filter), nth(n));
        EnableAllOperations();
        reenumerate();
    }

    static std::string machineWith(const std::string& logicalDrives, const std::string& controllerKeys)
    {
        std::string drives;
        for (int bay = 1; bay <= 8; ++bay)
            drives += Common::format(R"(%s{"port":"1I","box":1,"bay":%d,"blocks":1000000})", bay > 1 ? "," : "", bay);
        return R"({"controllers":[{"slot":1,)" + controllerKeys + R"("drives":[)" + drives + R"(],"logicalDrives":[)" +
               logicalDrives + "]}]}";
    }

    /// Makes the answers carry `value` in a member.
    void answer(Sim::CommandFilter filter, PayloadField member, std::uint64_t value)
    {
        Sim::Bytes bytes(member.size);
        Common::storeLittleEndian(bytes, 0, member.size, value);
        patch(std::move(filter), member.offset, bytes);
    }

    static void expectAttributes(const Core::AttributeSource& source, const Expected& expected)
    {
        for (const auto& [name, text] : expected) {
            EXPECT_EQ(source.HasAttribute(name), !text.empty()) << name;
            EXPECT_EQ(source.GetValueFor(name), text) << name;
        }
    }
};

} // namespace Testing
