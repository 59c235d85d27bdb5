#include "core/device_class.h"
#include "interface/vocabulary.h"
#include "strings/controller_name.h"

#include <gmock/gmock.h>

namespace {

using namespace Interface::Vocabulary;
using Facts = std::vector<std::pair<const char*, const char*>>;

/// A controller, unless its attributes say otherwise.
struct Node : Core::DeviceClass<Node> {
    static constexpr const char* kType = ATTR_VALUE_TYPE_ARRAY_CONTROLLER;

    explicit Node(const Facts& attributes)
    {
        for (const auto& [name, value] : attributes)
            SetAttribute(name, value);
    }
    Node(const Node&) = default;

    std::string BuildUniqueId() const override { return GetType(); }

private:
    friend DeviceClass;
    Node& operator=(const Node&) = default;
};

TEST(ControllerName, IsComposedOfModelPlaceAndMode)
{
    const Facts::value_type model{ATTR_NAME_MARKETING_NAME, "M"};
    const Facts::value_type slot3{ATTR_NAME_SLOT, "3"};
    const Facts::value_type embedded{ATTR_NAME_SLOT, "0"};
    const Facts::value_type bay2{ATTR_NAME_BLADE_SLOT, "2"};
    const Facts::value_type adapter{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA};
    const Facts::value_type brennic{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_BRENNIC};
    const Facts::value_type hasHbaMode{ATTR_NAME_HBA_MODE_SUPPORTED, ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE};

    const struct {
        Facts attributes;
        const char* mapped;
        const char* plain;
    } cases[] = {
        {{model, slot3, {ATTR_NAME_CABINET, "1"}}, "M in Slot 3", "M in slot 3"},
        {{model, slot3, bay2}, "M in Blade Bay 2 : Slot 3", "M in slot 3"},
        {{model, embedded, bay2}, "M in Blade Bay 2 : Embedded Slot", "M in Embedded Slot"},
        {{model, embedded, {ATTR_NAME_BLADE_SLOT, "0"}}, "M in Slot 0 (Embedded)", "M in Embedded Slot"},
        {{model, bay2, {ATTR_NAME_SLOT, ATTR_VALUE_SLOT_UNKNOWN}}, "M in Unknown Slot", "M in Unknown Slot"},
        {{model,
          slot3,
          {ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA},
          {ATTR_NAME_CABINET, "1"},
          {ATTR_NAME_CELL, "2"},
          {ATTR_NAME_IO_CABINET, "3"},
          {ATTR_NAME_IO_BAY, "4"},
          {ATTR_NAME_IO_CHASSIS, "5"}},
         "M in Slot 3 (1,2,3,4,5) (HBA Mode)",
         "M (HBA Mode) in slot 3 (1,2,3,4,5)"},
        {{model, slot3, brennic, hasHbaMode, {ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_KORVANE}},
         "M in Slot 3 (RAID Mode)",
         "M (RAID Mode) in slot 3"},
        {{model, slot3, brennic, hasHbaMode, {ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED}},
         "M in Slot 3",
         "M in slot 3"},
        {{brennic, hasHbaMode},
         "STR_UNKNOWN_CONTROLLER (Unsupported Mode)",
         "ATTR_VALUE_ADAPTER_TYPE_BRENNIC (Unsupported Mode)"},
        {{hasHbaMode}, "STR_UNKNOWN_CONTROLLER", "STR_ARRAY_CONTROLLER"},
        {{adapter, model}, "Non Korvane Controller: M", "STR_NON_ARRAY_CONTROLLER: M"},
        {{adapter}, "", "STR_NON_ARRAY_CONTROLLER"},
    };
    for (const auto& row : cases) {
        const auto device = std::make_shared<Node>(row.attributes);
        EXPECT_EQ(controllerDisplayName(device), row.mapped);
        EXPECT_EQ(controllerDisplayName(device, nullptr), row.plain);
    }
}

TEST(ControllerName, ADeviceTakesThatOfTheControllerAboveIt)
{
    const auto controller = std::make_shared<Node>(
        Facts{{ATTR_NAME_CONTROLLER_NAME, "any"}, {ATTR_NAME_MARKETING_NAME, "M"}, {ATTR_NAME_SLOT, "3"}});
    const auto array = std::make_shared<Node>(Facts{{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY}});
    EXPECT_EQ(controllerDisplayName(array), "STR_UNKNOWN_CONTROLLER");

    ASSERT_TRUE(controller->AddDevice(array));
    EXPECT_EQ(controllerDisplayName(array), "M in Slot 3");
}

} // namespace
