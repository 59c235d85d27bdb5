#include "os/cache/command_cache.h"
#include "schema/capability_mask.h"
#include "schema/controller/bus_rescan.h"
#include "schema/controller/host_bus_adapter.h"
#include "tests/operations/discovery/discovery_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::ElementsAre;

namespace {

struct LibrarySettings : LibraryTest {
    void SetUp() override
    {
        start(R"({"controllers": [{"slot": 1, "model": "Q603"}, {"slot": 2, "model": "OLMATH"}]})");
    }
};

TEST_F(LibrarySettings, AControllerThatTheMaskExcludesBecomesAPlainAdapter)
{
    for (const auto& [type, slot] : {std::pair<const char*, const char*>{ATTR_VALUE_MASK_TYPE_ENABLED, "2"},
                                     {ATTR_VALUE_MASK_TYPE_DISABLED, "1"}}) {
        EXPECT_THAT(
            perform(root(), OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY,
                    {{ATTR_NAME_MASK_TYPE, type}, {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_OLMATH}}),
            Succeeds());
        reenumerate();
        EXPECT_THAT(valuesOf(all<Schema::ArrayController>(), ATTR_NAME_SLOT), ElementsAre(slot));
        EXPECT_THAT(valuesOf(all<Schema::HostBusAdapter>(), ATTR_NAME_ADAPTER_TYPE),
                    ElementsAre(ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA));
    }
}

TEST_F(LibrarySettings, TheCapabilityMaskChangesOnlyWhatIsNamed)
{
    EXPECT_THAT(
        perform(root(), OPERATION_WRITE_SET_CAPABILITY_MASK,
                {{ATTR_NAME_CAPABILITY_MASK_OFFLINE, ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE},
                 {ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT, ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_DISABLE},
                 {ATTR_NAME_CAPABILITY_MASK_ENCRYPTION_SUPPORT, "perhaps"}}),
        Succeeds());
    EXPECT_TRUE(Schema::capabilityMask().m_EnableOfflineSupport);
    EXPECT_FALSE(Schema::capabilityMask().m_SanitizeSupport);
    EXPECT_TRUE(Schema::capabilityMask().m_EncryptionSupport);
    EXPECT_FALSE(Schema::capabilityMask().m_EnableExperimental);
}

TEST_F(LibrarySettings, TheRescanTypeSetsBothSwitches)
{
    const auto set = [&](const char* type) {
        return perform(root(), OPERATION_WRITE_BUS_RESCAN_TYPE, {{ATTR_NAME_BUS_RESCAN_TYPE, type}});
    };
    const auto switches = [] {
        return std::pair(Schema::busRescanSwitches().afterWrite, Schema::busRescanSwitches().beforeDiscovery);
    };

    EXPECT_THAT(set(ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED), Succeeds());
    EXPECT_THAT(set("sometimes"), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
    EXPECT_EQ(switches(), std::pair(false, false));
    EXPECT_THAT(set(ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED), Succeeds());
    EXPECT_EQ(switches(), std::pair(true, false));
}

TEST_F(LibrarySettings, TheCommandCacheIsSwitchedAsAWholeAndEmptiedByController)
{
    const Core::DeviceOperation::Argument cacheOn{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED};
    EXPECT_THAT(perform(root(), OPERATION_WRITE_CACHE_SETTINGS, {cacheOn}),
                HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CACHE_SETTINGS), HasStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING));
    EXPECT_FALSE(isCommandCacheEnabled());

    EXPECT_THAT(perform(root(), OPERATION_WRITE_CACHE_SETTINGS,
                        {cacheOn, {ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}}),
                Succeeds());
    reenumerate();
    const std::string descriptor = controller().ConcreteBMICDevice::getDescriptor();
    EXPECT_TRUE(hasCachedCommands(descriptor));

    EXPECT_THAT(perform(controller(), OPERATION_WRITE_CACHE_SETTINGS,
                        {{ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_ENABLED},
                         {ATTR_NAME_CLEAR_DEVICE_CACHE, ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}}),
                Succeeds());
    EXPECT_FALSE(hasCachedCommands(descriptor));
    EXPECT_TRUE(isDeviceCacheEnabled(descriptor));
}

} // namespace
