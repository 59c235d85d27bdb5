#include "operations/registry/classes/catalogue.h"
#include "schema/mod_root.h"
#include "tests/operations/config/settings_fixture.h"

// Operations that the library knows by name but that never act: those for which no controller command is known, and
// those registered for a type of device that they do not serve.

namespace {

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::IsEmpty;

struct IdleOperations : SettingsTest {
    void SetUp() override { start(mirrored()); }

    Core::Device& deviceOf(std::string_view type)
    {
        if (type == ATTR_VALUE_TYPE_MOD_ROOT)
            return root();
        if (type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER)
            return controller();
        if (type == ATTR_VALUE_TYPE_ARRAY)
            return array();
        return logicalDrive();
    }

    /// Straight to the device, past the operation's filter.
    Core::OperationReturn performPastTheFilter(Core::Device& device, std::string_view operation)
    {
        const Operations::CreatorPtr creator = Operations::findCreator(operation);
        if (!creator)
            throw std::invalid_argument(std::string(operation));
        return device.PerformOperation(creator->Create());
    }
};

TEST_F(IdleOperations, WhatHasNoKnownCommandIsRegisteredNeverOfferedAndSendsNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {ATTR_VALUE_TYPE_ARRAY, OPERATION_WRITE_DELETE_ARRAY_DRIVE},
        {ATTR_VALUE_TYPE_LOGICAL_DRIVE, OPERATION_WRITE_REENABLE_LOGICAL_DRIVE},
        {ATTR_VALUE_TYPE_LOGICAL_DRIVE, OPERATION_WRITE_SET_VOLUME_MIX_FLAG},
    };
    for (const auto& [type, operation] : cases) {
        SCOPED_TRACE(operation);
        Core::Device& target = deviceOf(type);
        EXPECT_FALSE(target.HasOperation(operation));

        clearCommands();
        EXPECT_THAT(performPastTheFilter(target, operation),
                    FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED));
        EXPECT_THAT(commands(), IsEmpty());

        EXPECT_THAT(availability(target, operation), IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED));
        EXPECT_THAT(commands(anyWrite()), IsEmpty());
    }
}

TEST_F(IdleOperations, AnOperationOnATypeThatItDoesNotServeCannotReachTheDevice)
{
    const std::pair<const char*, const char*> cases[] = {
        {ATTR_VALUE_TYPE_MOD_ROOT, OPERATION_WRITE_SET_BOOT_VOLUME},
        {ATTR_VALUE_TYPE_ARRAY, OPERATION_WRITE_ERASE_DRIVE},
        {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_ERASE_DRIVE},
    };
    for (const auto& [type, operation] : cases) {
        SCOPED_TRACE(std::string(type) + " " + operation);
        EXPECT_TRUE(EnableOperationForDeviceType(type, operation)) << "the pair is registered";

        clearCommands();
        EXPECT_THAT(performPastTheFilter(deviceOf(type), operation),
                    HasStatus(ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE));
        EXPECT_THAT(commands(), IsEmpty());
    }
}

} // namespace
