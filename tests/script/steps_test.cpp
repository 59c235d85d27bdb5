#include "core/operation_return.h"
#include "script/actioneers/controller/clearing.h"
#include "script/actioneers/steps/array_steps.h"
#include "script/language/statement.h"
#include "script/support/library_switches.h"
#include "script/support/steps/encryption_steps.h"
#include "script/support/steps/mirror_steps.h"
#include "script/support/steps/setting_steps.h"
#include "script/support/steps/step.h"
#include "tests/script/stand_in_device.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using namespace Testing;
using Core::Capability;
using Core::DevicePtr;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const CommandType kClearing = {.m_type = CommandType::CLEAR_CONFIG,
                               .m_section = CommandType::CONTROLLER_TYPE,
                               .m_valueType = CommandType::OPTION_VALUE,
                               .m_keyword = "CLEARCONFIGURATIONWITHDATALOSS",
                               .m_text = "YES",
                               .m_rawValue = "Yes",
                               .m_line = 4};

/// Matches the runs of an operation that ran once, with these arguments.
template <typename... Texts>
auto RanWith(const Texts&... namesAndValues)
{
    return ElementsAre(std::vector<std::string>{namesAndValues...});
}

struct Steps : testing::Test {
    const std::shared_ptr<StandInDevice> device = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY);
    CollectedErrors errors;
};

TEST_F(Steps, ARefusalAndAFailureAreEachReportedOnceUnderTheStepsOwnCode)
{
    const struct {
        const char* operation;
        bool (*step)(const DevicePtr&, CError&);
        std::string unlisted, unavailable, failed;
    } cases[] = {
        {OPERATION_WRITE_SET_PORT_MODE, [](const DevicePtr& d, CError& e) { return setPortMode(d, "x", e); }, "3002[.]",
         "3002[ WHY]", "3002[ WHY]"},
        {OPERATION_WRITE_JOIN_ARRAY, [](const DevicePtr& d, CError& e) { return joinArray(d, d, e); }, "3042[]",
         "3042[ WHY]", "3041[ WHY]"},
        {OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP,
         [](const DevicePtr& d, CError& e) { return splitMirror(d, "x", e); }, "3038[]", "3038[: WHY,]",
         "3038[: WHY.]"},
        {OPERATION_WRITE_SET_ENCRYPTION_REKEY, rekey, "3051[.]", "3051[, WHY.]", "3062[ WHY]"},
        {OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE, cryptoErase, "3064[.]", "3064[, WHY.]", "3064[ WHY]"},
        {OPERATION_WRITE_SET_ENCRYPTION_LOGIN,
         [](const DevicePtr& d, CError& e) { return encryptionLogin(d, "x", "y", e); }, "3050[.]", "3050[ WHY]",
         "3049[ WHY]"},
        {OPERATION_WRITE_SET_SPARE_MODE,
         [](const DevicePtr& d, CError& e) {
             static const CommandType statement = {
                 .m_valueType = CommandType::OPTION_VALUE, .m_keyword = "PREDICTIVESPAREACTIVATION", .m_line = 4};
             return setSpareMode(d, &statement, e);
         },
         "3107[ Command \"PREDICTIVESPAREACTIVATION\" is not available.]",
         "3107[ Command \"PREDICTIVESPAREACTIVATION\" is not available. WHY]", "3107[.   WHY.]"},
        {OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE,
         [](const DevicePtr& d, CError& e) { return setLocalKekCache(d, {}, e); }, "3051[.]", "3051[, WHY.]",
         "3001[. The EncryptionLocalKeyCache command has failed.  WHY]"},
    };
    for (const auto& row : cases) {
        const auto reportOn = [&](const DevicePtr& target) {
            CollectedErrors report;
            EXPECT_FALSE(row.step(target, report)) << row.operation;
            return report.summary();
        };
        const auto refusing = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY);
        EXPECT_EQ(reportOn(refusing), row.unlisted);
        refusing->offer(row.operation, Core::unavailable("WHY"));
        EXPECT_EQ(reportOn(refusing), row.unavailable);
        device->offer(row.operation).result = Core::failure("WHY");
        EXPECT_EQ(reportOn(device), row.failed);
        // Nor is a failure that the operation marks as a read that it needed.
        const auto failingRead = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY);
        failingRead->offer(row.operation).result = Core::readFailure(Core::failure("WHY"));
        EXPECT_EQ(reportOn(failingRead), "3002[, the configuration of the controller could not be read.]");

        // A refusal over what could not be read is neither the step's fault nor the script's.
        const auto unread = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY);
        unread->SetAttribute(ATTR_NAME_ARRAY_LABEL, "B");
        unread->offer(row.operation, Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN));
        EXPECT_EQ(reportOn(unread), "3002[, the configuration of the controller could not be read. Array: B]");
    }
}

TEST_F(Steps, AnOperationThatIsNotOfferedIsReportedInTheWordsOfWhatNeedsIt)
{
    const struct {
        const char* operation;
        bool (*call)(const DevicePtr&, CError&);
        std::string unlisted, unavailable;
    } cases[] = {
        // The reason is never shown.
        {OPERATION_WRITE_CLEAR_CONFIGURATION,
         [](const DevicePtr& d, CError& e) { return clearConfiguration(d, &kClearing, e); },
         "3001[, Unable to clear the configuration.]", "3001[, Unable to clear the configuration.]"},
        // Without a reason, a blank stands in its place.
        {OPERATION_WRITE_CREATE_ARRAY_AND_RAID0,
         [](const DevicePtr& d, CError& e) { return createArrayR0(d, "1I:1:1", "", e); }, "3105[:  .]",
         "3105[:  WHY.]"},
    };
    for (const auto& row : cases) {
        const auto reportOn = [&](const DevicePtr& target) {
            CollectedErrors report;
            EXPECT_FALSE(row.call(target, report)) << row.operation;
            return report.summary();
        };
        const auto refusing = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
        EXPECT_EQ(reportOn(refusing), row.unlisted);
        refusing->offer(row.operation, Core::unavailable("WHY"));
        EXPECT_EQ(reportOn(refusing), row.unavailable);
    }

    // A controller without logical drives has nothing to clear.
    const auto unconfigured = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    unconfigured->offer(OPERATION_WRITE_CLEAR_CONFIGURATION,
                        Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED));
    EXPECT_TRUE(clearConfiguration(unconfigured, &kClearing, errors));
    EXPECT_EQ(errors.summary(), "");
}

TEST_F(Steps, ADetailNamesTheStatementButNeverASecret)
{
    CommandType statement = {
        .m_valueType = CommandType::STRING_VALUE, .m_keyword = "KEY", .m_rawValue = "typed", .m_line = 12};
    // The value that the statement holds, and the one that the caller made of it and sends.
    const auto detailOf = [&](const CommandType* origin, const std::string& value = "value",
                              const std::string& sent = "") {
        statement.m_text = value;
        std::string detail;
        EXPECT_FALSE(runOperation(device, OPERATION_WRITE_SET_SPARE_MODE, "NAME", sent.empty() ? value : sent, origin,
                                  errors, [&](std::string given) { detail = std::move(given); }));
        return detail;
    };
    EXPECT_EQ(detailOf(&statement), " Command \"KEY=value\" is not available.");
    // What was asked for, not a name that the program gave it.
    EXPECT_EQ(detailOf(&statement, "64", ATTR_VALUE_ZLHRAC_64MB), " Command \"KEY=64\" is not available.");
    // A free text may name a secret keyword; what follows it may be the secret of a mistyped line.
    EXPECT_EQ(detailOf(&statement, "Who EncryptionPassword x"),
              " Command \"KEY=Who EncryptionPassword\" is not available.");
    statement.m_isSecret = true;
    EXPECT_EQ(detailOf(&statement), " Command \"KEY\" is not available.");

    StandInOperation& operation = device->offer(OPERATION_WRITE_SET_SPARE_MODE);
    operation.result = Core::failure();
    EXPECT_EQ(detailOf(&statement), ", command \"KEY= \", line 12.");
    statement.m_isSecret = false;
    EXPECT_EQ(detailOf(&statement), ", command \"KEY= typed\", line 12.");
    EXPECT_EQ(detailOf(nullptr), ", command \"NAME=value\"");
    statement.m_rawValue = "Who ControllerPassword x";
    EXPECT_EQ(detailOf(&statement), ", command \"KEY= Who ControllerPassword\", line 12.");

    operation.result = Core::failure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT");
    EXPECT_EQ(detailOf(&statement), ".    INVALID ARGUMENT.");
}

TEST_F(Steps, ASplitTakesOneDriveOfEveryMirrorPairAndReportsItsFailure)
{
    StandInOperation& split = device->offer(OPERATION_WRITE_SPLIT_ARRAY);
    EXPECT_FALSE(splitArray(device, "HIDDEN", errors));

    split.describe = [](Capability& root) {
        root.addChoices(ATTR_NAME_UNIQUE_ID, {"a", "b"}, "b");
        root.addChoices(ATTR_NAME_UNIQUE_ID, {"c", "d"}, "d");
        root.addChoices(ATTR_NAME_HIDE_BACKUP_VOLUME, {"no"}, "no");
    };
    split.result = Core::failure("WHY");
    EXPECT_FALSE(splitArray(device, "HIDDEN", errors));

    EXPECT_THAT(split.runs, RanWith(ATTR_NAME_UNIQUE_ID, "b", ATTR_NAME_UNIQUE_ID, "d", ATTR_NAME_HIDE_BACKUP_VOLUME,
                                    ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE));
    EXPECT_EQ(errors.summary(), "3038[No default devices found]3038[: WHY.]");
}

// A reason's sentence brings its own full stops: the mark before it and a full stop after it are not repeated, also
// where the sentence ends in a blank. A refusal of a backup's ending closes its reason with a comma.
TEST_F(Steps, AReasonSentenceEndsTheDetailWithOneFullStop)
{
    const std::string noCache =
        ". You cannot extend or migrate logical drives on this controller because the controller "
        "does not contain a battery backed cache. Without a battery backed cache, a loss of power "
        "or other interruption during extension or migration would cause data loss. ";
    const struct {
        const char* reason;
        std::string refused;
        std::string failed;
    } cases[] = {
        {ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING, "3038[. The array is transforming.,]",
         "3038[. The array is transforming.]"},
        {ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO, "3038[" + noCache + ",]", "3038[" + noCache + "]"},
        {"WHY", "3038[: WHY,]", "3038[: WHY.]"},
    };
    for (const auto& row : cases) {
        for (const bool isOffered : {false, true}) {
            SCOPED_TRACE(std::string(row.reason) + (isOffered ? ", failed" : ", refused"));
            const auto array = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY);
            if (isOffered)
                array->offer(OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP).result = Core::failure(row.reason);
            else
                array->offer(OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP, Core::unavailable(row.reason));
            CollectedErrors report;
            EXPECT_FALSE(splitMirror(array, ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR, report));
            EXPECT_EQ(report.summary(), isOffered ? row.failed : row.refused);
        }
    }
}

TEST_F(Steps, HbaModeIsRequestedInTheWordsOfTheOperation)
{
    const StandInOperation& operation = device->offer(OPERATION_WRITE_SET_HBA_MODE);
    EXPECT_TRUE(setHbaMode(device, ATTR_VALUE_HBA_MODE_ENABLED_FALSE, errors));
    EXPECT_THAT(operation.runs, RanWith(ATTR_NAME_HBA_MODE, ATTR_VALUE_HBA_MODE_DISABLE));
}

TEST_F(Steps, TheKeyManagerModeIsSetThroughTheEncryptionMode)
{
    const StandInOperation& operation = device->offer(OPERATION_WRITE_SET_ENCRYPTION_MODE);
    EXPECT_TRUE(setKeyManagerMode(device, ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE, errors));
    EXPECT_THAT(operation.runs, RanWith(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                        ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE));
    EXPECT_EQ(errors.summary(), "");
}

TEST_F(Steps, ResettingTheCachesEmptiesADevicesAndTurnsTheRootsOffAndOnAgain)
{
    const auto controller = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const StandInOperation& own = controller->offer(OPERATION_WRITE_CACHE_SETTINGS);
    resetCacheSettings(controller);
    EXPECT_THAT(own.runs, RanWith(ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_ENABLED, ATTR_NAME_CLEAR_DEVICE_CACHE,
                                  ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE));

    const auto root = StandInDevice::make(ATTR_VALUE_TYPE_MOD_ROOT);
    const StandInOperation& whole = root->offer(OPERATION_WRITE_CACHE_SETTINGS);
    resetCacheSettings(root);
    ASSERT_EQ(whole.runs.size(), 2U);
    EXPECT_EQ(whole.runs[0], (std::vector<std::string>{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_DISABLED}));
    EXPECT_EQ(whole.runs[1].at(1), ATTR_VALUE_COMMAND_CACHE_ENABLED);
}

TEST_F(Steps, ASurfaceScanDelayKeepsTheParallelCount)
{
    const StandInOperation& operation = device->offer(OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS);
    device->SetAttribute(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, "4");

    EXPECT_TRUE(setSurfaceScanParameters(device, "3", "", "", errors));
    EXPECT_THAT(operation.runs,
                RanWith(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, "4", ATTR_NAME_SURFACE_ANALYSIS_DELAY, "3"));
}

TEST_F(Steps, RenumberingStaysWithinTheControllersVolumes)
{
    const StandInOperation& operation = device->offer(OPERATION_WRITE_REORDER_LOGICAL_DRIVE);
    device->SetAttribute(ATTR_NAME_MAX_LOGICAL_VOLUMES, "64");

    for (const char* number : {"0", "65", "4294967297"})
        EXPECT_FALSE(reorderLogicalDrive(device, device, number, errors)) << number;
    EXPECT_EQ(errors.lastError(), 2834);
    EXPECT_TRUE(reorderLogicalDrive(device, device, "064", errors));
    EXPECT_THAT(operation.runs, RanWith(ATTR_NAME_DRIVE_NUMBER, "63"));
}

TEST_F(Steps, AccelerationOnlyWarnsAlsoWhereItsArrayCouldNotBeRead)
{
    setLogicalDriveAcceleration(device, ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT, errors);
    applyLogicalDriveAcceleration(device, {.m_text = ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT}, errors);
    device->offer(OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION).result = Core::failure("WHY");
    setLogicalDriveAcceleration(device, ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT, errors);
    EXPECT_EQ(errors.summary(), "warning 4014[]warning 3101[: WHY.]");

    for (const char* mode :
         {ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT, ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH}) {
        const auto unread = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY);
        unread->SetAttribute(ATTR_NAME_ARRAY_LABEL, "B");
        unread->offer(OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION,
                      Core::unavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN));
        CollectedErrors report;
        setLogicalDriveAcceleration(unread, mode, report);
        EXPECT_EQ(report.summary(), "warning 3002[, the configuration of the controller could not be read. Array: B]")
            << mode;
    }
}

TEST_F(Steps, ASecretOfTheWrongLengthIsRefusedWithoutBeingShown)
{
    StandInOperation& mode = device->offer(OPERATION_WRITE_SET_ENCRYPTION_MODE);
    mode.describe = [](Capability& root) { root.addRange(ATTR_NAME_NEW_PASSWORD, Core::InstanceType::String, 8, 16); };
    EXPECT_FALSE(setEncryptionMode(device, {.password = "short", .masterKey = "123456789"}, errors));
    EXPECT_EQ(errors.summary(),
              "3104[. It must be 10 to 64 characters long.]3103[. Password \"\" is invalid. It is too "
              "short: the controller takes at least 8 characters.]");
    EXPECT_THAT(mode.runs, IsEmpty());
    EXPECT_THAT(mode.arguments(), IsEmpty());

    device->offer(OPERATION_WRITE_SET_ENCRYPTION_KEK);
    for (const auto& [length, accepted] : {std::pair{9, false}, {10, true}, {64, true}, {65, false}})
        EXPECT_EQ(setKeyEncryptionKey(device, std::string(length, 'k'), true, errors), accepted) << length;
}

TEST_F(Steps, TheMakersOwnControllersNeedTheLicenceAcceptedBeforeTheyEncrypt)
{
    // Encoding judges the controller's arrays, which a controller without any shows whole.
    const auto controller =
        StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {{ATTR_NAME_CONTROLLER_VENDOR_ID, "VX"}});
    const StandInOperation& mode = controller->offer(OPERATION_WRITE_SET_ENCRYPTION_MODE);
    const StandInOperation& oneButton = controller->offer(OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP);

    setAcceptEula("");
    EXPECT_FALSE(setEncryptionMode(controller, {.enabled = ATTR_VALUE_ENCRYPTION_ENABLED_TRUE}, errors));
    EXPECT_FALSE(oneButtonSetup(controller, "ENABLE", errors));
    EXPECT_TRUE(setEncryptionMode(controller, {.enabled = ATTR_VALUE_ENCRYPTION_ENABLED_FALSE}, errors));
    setAcceptEula("YES");
    EXPECT_TRUE(oneButtonSetup(controller, "ENABLEANDENCODE", errors));

    EXPECT_EQ(errors.summary(), "3066[]3066[]");
    EXPECT_THAT(mode.runs, RanWith(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_FALSE));
    EXPECT_THAT(oneButton.runs, RanWith(ATTR_NAME_ENCRYPTION_ENCODE_DATA, ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE));
}

TEST_F(Steps, AnArrayIsEncodedInOneRunWithAllItsPlainVolumes)
{
    StandInOperation& encode = device->offer(OPERATION_WRITE_SET_ENCRYPTION_ENCODE);
    EXPECT_FALSE(encodeVolumes(device, "keep", errors));
    EXPECT_EQ(errors.summary(), "3063[, No encodeable volumes.]");

    encode.describe = [](Capability& root) { root.addChoices(ATTR_NAME_UNIQUE_ID, {"LD:0", "LD:2"}); };
    EXPECT_TRUE(encodeVolumes(device, "keep", errors));
    EXPECT_THAT(encode.runs, RanWith(ATTR_NAME_UNIQUE_ID, "LD:0", ATTR_NAME_UNIQUE_ID, "LD:2",
                                     ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA, "keep"));
}

TEST_F(Steps, EachKeyCacheRetryValueIsHeldToItsOwnBounds)
{
    StandInOperation& cache = device->offer(OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE);
    const StandInOperation& skip = device->offer(OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP);
    cache.describe = [](Capability& root) {
        root.addClass(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE)
            .addInstance(ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE)
            .addRange(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, Core::InstanceType::Numeric, 1, 15);
    };
    const CommandType small = {.m_text = "15"};
    const CommandType large = {.m_text = "65536", .m_line = 7};
    const CommandType yes = {.m_text = "yes"};

    EXPECT_FALSE(setLocalKekCache(device, {nullptr, &large, &large, &yes}, errors));
    EXPECT_EQ(errors.summary(), "2891[. Parameter \"65536\" on line 7 is out of range. Min is 1, Max is 15.]"
                                "2892[. Parameter \"65536\" on line 7 is out of range. Min is 0, Max is 65535.]");

    EXPECT_TRUE(setLocalKekCache(device, {.retryInterval = &small, .authentication = &yes}, errors));
    EXPECT_THAT(cache.runs, RanWith(ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL, "15"));
    EXPECT_THAT(skip.runs, RanWith(ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD, "yes"));
}

} // namespace
