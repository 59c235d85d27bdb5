#include "commands/scsi_status.h"
#include "interface/vocabulary.h"
#include "operations/registry/classes/catalogue.h"
#include "operations/registry/library_start_up.h"
#include "operations/registry/operation_table.h"
#include "script/start_up.h"
#include "tests/support/library.h"

namespace {

using namespace Interface::Vocabulary;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

struct StartUp : Testing::SimulatedServerTest {};

std::vector<std::string> attachedTo(std::string_view type)
{
    std::vector<std::string> names;
    for (const Core::OperationPtr& prototype : FindDeviceTypeName(type)->Prototypes())
        names.emplace_back(prototype->name());
    return names;
}

TEST_F(StartUp, EveryClassHasANameOfItsOwnThatSomeTableRegisters)
{
    constexpr const char* kTypes[] = {
        ATTR_VALUE_TYPE_MOD_ROOT,
        ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
        ATTR_VALUE_TYPE_PORT,
        ATTR_VALUE_TYPE_ARRAY,
        ATTR_VALUE_TYPE_LOGICAL_DRIVE,
        ATTR_VALUE_TYPE_MIRROR_GROUP,
        ATTR_VALUE_TYPE_PARITY_GROUP,
        ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
        ATTR_VALUE_TYPE_TAPE_DRIVE,
        ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
        ATTR_VALUE_TYPE_SEP,
        ATTR_VALUE_TYPE_EXPANDER,
        ATTR_VALUE_TYPE_STORAGE_VOLUME,
        ATTR_VALUE_TYPE_REMOTE_VOLUME,
    };
    EnableAllOperations();

    std::set<std::string> seen;
    for (const Operations::CreatorPtr& creator : Operations::allClasses()) {
        const std::string name(creator->Create()->name());
        const auto enables = [&name](const char* type) { return EnableOperationForDeviceType(type, name); };
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_TRUE(std::any_of(std::begin(kTypes), std::end(kTypes), enables)) << name;
    }
}

TEST_F(StartUp, ARowThatNoClassAnswersStopsTheRegistration)
{
    constexpr Registration kMisspelt[] = {{ATTR_VALUE_TYPE_ARRAY, "OPERATION_WRITE_NO_SUCH_THING"}};
    EXPECT_THROW(registerOperations(kMisspelt), std::logic_error);
    EXPECT_FALSE(EnableOperationForDeviceType(ATTR_VALUE_TYPE_ARRAY, "OPERATION_WRITE_NO_SUCH_THING"));
}

TEST_F(StartUp, ARegisteredOperationWaitsToBeEnabledForItsOwnType)
{
    EnsureBaseOperations();
    EXPECT_THAT(attachedTo(ATTR_VALUE_TYPE_TAPE_DRIVE), ElementsAre());
    EXPECT_FALSE(EnableOperationForDeviceType(ATTR_VALUE_TYPE_SEP, OPERATION_SEND_SMP_COMMAND));

    EXPECT_TRUE(EnableOperationForDeviceType(ATTR_VALUE_TYPE_TAPE_DRIVE, OPERATION_READ_SCSI_COMMAND));
    EXPECT_THAT(attachedTo(ATTR_VALUE_TYPE_TAPE_DRIVE), ElementsAre(OPERATION_READ_SCSI_COMMAND));
}

TEST_F(StartUp, StartingAgainChangesNothing)
{
    EnableAllOperations();
    const auto operations = attachedTo(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const std::size_t statusRows = SCSIStatus::statusTable().size();
    EXPECT_THAT(operations, Contains(OPERATION_WRITE_BMIC_COMMAND));

    EnableAllOperations();
    RegisterControllerFlashOperation();
    EXPECT_EQ(attachedTo(ATTR_VALUE_TYPE_ARRAY_CONTROLLER), operations);
    EXPECT_EQ(SCSIStatus::statusTable().size(), statusRows);
}

TEST_F(StartUp, TheToolOffersNoRawCommandsAndFlashesOnlyControllers)
{
    initializeDiscoveryOperations();
    initializeScriptOperations();
    EXPECT_THAT(attachedTo(ATTR_VALUE_TYPE_ARRAY_CONTROLLER), Not(Contains(OPERATION_WRITE_BMIC_COMMAND)));

    RegisterFlashOperations();
    EXPECT_FALSE(EnableOperationForDeviceType(ATTR_VALUE_TYPE_SEP, OPERATION_WRITE_RESET_SEP));
}

} // namespace
