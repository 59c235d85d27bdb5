// The diagnostic operations are the library's own: a caller enables them, the tool never does. Every case runs in a
// process of its own, since what the tables register and attach stays until the process ends.

#include "core/device_factory.h"
#include "core/device_queries.h"
#include "core/operation.h"
#include "interface/vocabulary.h"
#include "operations/registry/library_start_up.h"
#include "schema/controller/array_controller.h"
#include "script/start_up.h"
#include "tests/support/reports.h"
#include "tests/support/results.h"
#include "tests/support/simulated_server.h"

namespace {

using namespace Interface::Vocabulary;
using Core::OperationKind;

struct DiagnosticTables : Testing::SimulatedServerTest {};

constexpr const char* kDiagnosticOperations[] = {
    OPERATION_READ_DEVICE_DIAGNOSTIC_INFO,    OPERATION_WRITE_REFRESH_LOGICAL_DRIVES,
    OPERATION_READ_CONFIGURATION_DATA,        OPERATION_READ_PMS_DATA,
    OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES,  OPERATION_READ_DEBUG_LOG,
    OPERATION_WRITE_RECOVER_CACHE_MODULE,     OPERATION_WRITE_SET_PMS_STATE,
    OPERATION_READ_SSD_CACHE_STATS,           OPERATION_WRITE_FAIL_PHYSICAL_DRIVE,
    OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, OPERATION_READ_SEP_INFO,
};

constexpr const char* kDeviceTypes[] = {
    ATTR_VALUE_TYPE_MOD_ROOT,
    ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
    ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
    ATTR_VALUE_TYPE_HBA,
    ATTR_VALUE_TYPE_PORT,
    ATTR_VALUE_TYPE_ARRAY,
    ATTR_VALUE_TYPE_LOGICAL_DRIVE,
    ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
    ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE,
    ATTR_VALUE_TYPE_TAPE_DRIVE,
    ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
    ATTR_VALUE_TYPE_DRIVE_CAGE,
    ATTR_VALUE_TYPE_SEP,
    ATTR_VALUE_TYPE_EXPANDER,
};

struct Attached {
    std::string name;
    OperationKind kind;
    bool operator==(const Attached&) const = default;
};

void PrintTo(const Attached& operation, std::ostream* out)
{
    *out << operation.name << "/" << static_cast<int>(operation.kind);
}

std::vector<Attached> attachedTo(std::string_view type)
{
    std::vector<Attached> operations;
    if (const Core::OperationRegistry* registry = FindDeviceTypeName(type)) {
        for (const Core::OperationPtr& prototype : registry->Prototypes())
            operations.push_back({std::string(prototype->name()), prototype->kind()});
    }
    return operations;
}

std::vector<Attached> lastOf(std::string_view type, std::size_t count)
{
    const std::vector<Attached> all = attachedTo(type);
    return {all.end() - static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
}

bool hasDiagnosticOperation(std::string_view type)
{
    return std::ranges::any_of(attachedTo(type), [](const Attached& operation) {
        return std::ranges::find(kDiagnosticOperations, operation.name) != std::end(kDiagnosticOperations);
    });
}

TEST_F(DiagnosticTables, EachTypeGainsItsOperationsAtTheEndOfItsListInTableOrder)
{
    EnableBaseOperations();
    EnableDiagnosticOperations();

    const struct {
        const char* type;
        std::vector<Attached> operations;
    } expected[] = {
        {ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
         {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read},
          {OPERATION_READ_CONFIGURATION_DATA, OperationKind::Read},
          {OPERATION_READ_DEBUG_LOG, OperationKind::Write},
          {OPERATION_READ_PMS_DATA, OperationKind::Write},
          {OPERATION_WRITE_SET_PMS_STATE, OperationKind::Write},
          {OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES, OperationKind::Write},
          {OPERATION_WRITE_RECOVER_CACHE_MODULE, OperationKind::Write}}},
        {ATTR_VALUE_TYPE_ARRAY,
         {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read},
          {OPERATION_WRITE_REFRESH_LOGICAL_DRIVES, OperationKind::Write}}},
        {ATTR_VALUE_TYPE_LOGICAL_DRIVE,
         {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read},
          {OPERATION_READ_SSD_CACHE_STATS, OperationKind::Write}}},
        {ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
         {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read},
          {OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, OperationKind::Write},
          {OPERATION_WRITE_FAIL_PHYSICAL_DRIVE, OperationKind::Write}}},
        {ATTR_VALUE_TYPE_NON_KORVANE_PHYSICAL_DRIVE,
         {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read},
          {OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO, OperationKind::Write}}},
        {ATTR_VALUE_TYPE_SEP,
         {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read},
          {OPERATION_READ_SEP_INFO, OperationKind::Write}}},
        {ATTR_VALUE_TYPE_HBA, {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read}}},
        {ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read}}},
        {ATTR_VALUE_TYPE_DRIVE_CAGE, {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read}}},
        {ATTR_VALUE_TYPE_TAPE_DRIVE, {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read}}},
        {ATTR_VALUE_TYPE_EXPANDER, {{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read}}},
    };
    for (const auto& [type, operations] : expected)
        EXPECT_EQ(lastOf(type, operations.size()), operations) << type;

    // Registered, and left for the caller to attach.
    EXPECT_FALSE(hasDiagnosticOperation(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER));
    EXPECT_TRUE(
        EnableOperationForDeviceType(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    EXPECT_EQ(lastOf(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, 1),
              (std::vector<Attached>{{OPERATION_READ_DEVICE_DIAGNOSTIC_INFO, OperationKind::Read}}));

    const auto controllerOperations = attachedTo(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    EnableDiagnosticOperations();
    EXPECT_EQ(attachedTo(ATTR_VALUE_TYPE_ARRAY_CONTROLLER), controllerOperations);
}

TEST_F(DiagnosticTables, TheToolsOwnStartUpOffersNone)
{
    initializeDiscoveryOperations();
    initializeScriptOperations();

    for (const char* type : kDeviceTypes)
        EXPECT_FALSE(hasDiagnosticOperation(type)) << type;
}

TEST_F(DiagnosticTables, TheBaseAndDiagnosticTablesAloneReachTheDevices)
{
    install(R"({"controllers": [{"slot": 1, "debugLog": "00FF00"}]})");
    EnableBaseOperations();
    EnableDiagnosticOperations();
    const Core::DevicePtr root = Core::DeviceFactory::GetRoot();
    root->Reenumerate();
    const auto controller = Core::descendant<Schema::ArrayController>(*root);
    ASSERT_TRUE(controller);

    const auto report = Core::performByName(*controller, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
    EXPECT_THAT(report, Testing::Succeeds());
    EXPECT_EQ(Testing::Report(report).child(0)(ATTR_NAME_NAME), "IDENTIFY_CONTROLLER");

    const auto log = Core::performByName(*controller, OPERATION_READ_DEBUG_LOG,
                                         {{ATTR_NAME_LOG_TYPE, ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG}});
    EXPECT_THAT(log, Testing::Has(ATTR_NAME_DEBUG_LOG_SIZE, "3"));
}

} // namespace
