#include "commands/payloads/physical_drive.h"
#include "operations/info/drive/ris_reader.h"
#include "schema/capability_mask.h"
#include "tests/operations/info/drive_fixture.h"

using namespace Interface::Vocabulary;
using namespace Testing;

#define AT(member) offsetof(PHYSICAL_DRIVE_STATUS, member)

namespace {

using Patches = std::vector<std::pair<std::size_t, Sim::Bytes>>;

struct PhysicalDriveInfo : DriveTest {
    struct Case {
        const char* name;
        Patches patches;
        Texts expected;
    };

    /// Each case starts afresh; `features` are forced on the controller.
    void expectAll(const std::vector<Case>& cases, const std::vector<const char*>& features = {})
    {
        for (const Case& each : cases) {
            SCOPED_TRACE(each.name);
            startWithDrive();
            for (const char* feature : features)
                controller().SetFlag(feature, true);
            for (const auto& [offset, bytes] : each.patches)
                patchIdentity(offset, bytes);
            expectAttributes(refreshed(), each.expected);
        }
    }

    void startWithVolumeOnFirstOfTwoDrives(const std::string& blocks)
    {
        start(R"({"controllers": [{"slot": 1, "serial": "CTRL42", "drives": [
            {"port": "1I", "box": 2, "bay": 5, "blocks": )" +
              blocks + R"(}, {"port": "1I", "box": 2, "bay": 6, "blocks": 585937500}],
            "logicalDrives": [{"number": 1, "raid": "0", "dataDrives": [0], "sizeMiB": 1024}]}]})");
    }
};

TEST_F(PhysicalDriveInfo, DescribesAHealthyDrive)
{
    startWithDrive(R"("model": "DISK300 ", "serial": " SN1", "firmware": "A1", "sasAddress": "5000C50012345678",
                      "physicalBlockExponent": 3, "temperature": 38,)");

    expectAttributes(physicalDrive(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK},
                                       {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS},
                                       {ATTR_NAME_DRIVE_MODEL, "VX      DISK300 "},
                                       {ATTR_NAME_SERIAL_NUMBER, " SN1"},
                                       {ATTR_NAME_FIRMWARE_REVISION, "A1"},
                                       {ATTR_NAME_WWID, "5000C50012345678"},
                                       {ATTR_NAME_PORT, "1I"},
                                       {ATTR_NAME_BOX, "1"},
                                       {ATTR_NAME_BAY, "3"},
                                       {ATTR_NAME_TOTAL_BLOCKS, "585937500"},
                                       {ATTR_NAME_MARKETING_BLOCKS, "629145600"},
                                       {ATTR_NAME_RIS_BLOCKS, "2048"},
                                       {ATTR_NAME_BLOCK_SIZE, "512"},
                                       {ATTR_NAME_NATIVE_BLOCK_SIZE, "4096"},
                                       {ATTR_NAME_CURRENT_TEMPERATURE, "38"},
                                       {ATTR_NAME_DRIVE_EXPOSED_TO_OS, ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE},
                                       {ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_FALSE},
                                       {ATTR_NAME_NCQ_CAPABLE, ""},
                                       {ATTR_NAME_EXINFO_SUPPORTED, ""},
                                       {ATTR_NAME_RIS_VALID, ""}});
}

/// The controller counts 512-byte sectors whatever the block size, so a drive of larger blocks is labelled as one of
/// 512-byte blocks with as many bytes: 1 TiB is sold as 1.0 TB, 2^31 sectors raised to the next ten.
TEST_F(PhysicalDriveInfo, LabelsADriveOfLargeBlocksByItsBytes)
{
    for (const unsigned blockSize : {512U, 4096U}) {
        SCOPED_TRACE(blockSize);
        const std::uint64_t blocks = (std::uint64_t{1} << 40) / blockSize;
        start(R"({"controllers": [{"slot": 1, "drives": [{"port": "1I", "box": 1, "bay": 3, "blockSize": )" +
              std::to_string(blockSize) + R"(, "blocks": )" + std::to_string(blocks) + "}]}]}");
        const std::string size = std::to_string(blockSize);
        expectAttributes(physicalDrive(), {{ATTR_NAME_TOTAL_BLOCKS, "2147483648"},
                                           {ATTR_NAME_BLOCK_SIZE, size.c_str()},
                                           {ATTR_NAME_MARKETING_BLOCKS, "2147483650"}});
    }
}

TEST_F(PhysicalDriveInfo, TakesTheFirstStatusThatApplies)
{
    const auto status = [](const char* value) { return Texts{{ATTR_NAME_STATUS, value}}; };
    const Sim::Bytes allOnes(4, 0xFF);
    expectAll({
        {"predicted", {{AT(bMoreDeviceFlags), {0x0D}}}, status(ATTR_VALUE_STATUS_PREDICTIVE_FAILURE)},
        {"prediction off", {{AT(bMoreDeviceFlags), {0x0B}}}, status(ATTR_VALUE_STATUS_OK)},
        {"no blocks", {{AT(dwTotalBlocks), Sim::Bytes(4)}}, status(ATTR_VALUE_STATUS_SIZE_NOT_VALID)},
        {"no big blocks",
         {{AT(dwTotalBlocks), allOnes}, {AT(qwBIGTotalBlockCount), Sim::Bytes(8)}},
         status(ATTR_VALUE_STATUS_SIZE_NOT_VALID)},
        {"unsupported", {{AT(bORXSupport), {1}}}, status(ATTR_VALUE_STATUS_NOT_SUPPORTED)},
        {"worn out",
         {{AT(bORXSupport), {1}}, {AT(wExtraDeviceFlags), {0, 0x06}}},
         status(ATTR_VALUE_STATUS_PREDICTIVE_FAILURE)},
        {"absent", {{AT(bDeviceFlags), {0}}, {AT(bORXSupport), {1}}}, status(ATTR_VALUE_STATUS_FAILED)},
        {"replaced by a spare", {{AT(bLastFailureReason), {55, 0}}}, status(ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA)},
    });
}

TEST_F(PhysicalDriveInfo, TranslatesTheIdentifyData)
{
    expectAll({
        {"7149 rpm", {{AT(dwRPM), {0xED, 0x1B}}}, {{ATTR_NAME_ROTATIONAL_SPEED, "7100"}}},
        {"7150 rpm", {{AT(dwRPM), {0xEE, 0x1B}}}, {{ATTR_NAME_ROTATIONAL_SPEED, "7200"}}},
        {"no temperature", {{AT(bCurrentTemperature), {0xFF}}}, {{ATTR_NAME_CURRENT_TEMPERATURE, ""}}},
        {"no queuing",
         {{AT(bDeviceType), {1}}, {AT(bEvenMoreDeviceFlags), {0x80}}},
         {{ATTR_NAME_NCQ_CAPABLE, ATTR_VALUE_NCQ_CAPABLE_FALSE}, {ATTR_NAME_NCQ_ENABLED, ""}}},
        {"nowhere",
         {{AT(sPhysicalPort), {'?', '?', 0xFF, 3}}, {AT(bLongConnectorName), {' ', ' '}}},
         {{ATTR_NAME_PORT, ATTR_VALUE_PORT_UNKNOWN}, {ATTR_NAME_BOX, ATTR_VALUE_BOX_UNKNOWN}, {ATTR_NAME_BAY, "3"}}},
        {"old firmware",
         {{AT(sMinimumGoodFirmwareRevision), {'1', '.', '0', '1', ' '}}},
         {{ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, "1.01"},
          {ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE}}},
        {"nameless model",
         {{AT(sDriveModel), Sim::Bytes(40)}, {AT(sDriveFirmwareRevision), {'V', 'X', 'G', '2'}}},
         {{ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, ""}}},
        {"two download modes",
         {{AT(dwMiscDriveFlags), {0x24}}},
         {{ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D, ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE},
          {ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E, ""}}},
    });
}

TEST_F(PhysicalDriveInfo, PublishesTheGroupsThatTheControllerSupports)
{
    expectAll(
        {
            {"no carrier",
             {{AT(bDriveAuthentication), {0x80, 0}}},
             {{ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK}}},
            {"carrier",
             {{AT(bDriveAuthentication), {0, 1, 11, 6}}},
             {{ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0},
              {ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK},
              {ATTR_NAME_CARRIER_APPLICATION_VERSION, "11"}}},
            {"bad key",
             {{AT(bEncryptionFlags), {0x04, ' ', 'K', ' '}}, {AT(dwMiscDriveFlags), {0x02}}},
             {{ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE},
              {ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, ""},
              {ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME, "K"}}},
            {"plain drive",
             {{AT(bEncryptionFlags), {0x04, 'K'}}},
             {{ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE},
              {ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY, ""},
              {ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME, ""}}},
            {"96.5 percent after 20000 hours, log full",
             {{AT(wExtraDeviceFlags), {0x20, 0x04}}, {AT(wPowerOnHours), {0x20, 0x4E, 0xB2, 0xA5}}},
             {{ATTR_NAME_EXINFO_SSD_UTILIZATION, "96.500000"},
              {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "30"},
              {ATTR_NAME_EXINFO_LOG_FULL, ATTR_VALUE_EXINFO_LOG_FULL_TRUE}}},
        },
        {ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT, ATTR_NAME_ENCRYPTION_ENABLED,
         ATTR_NAME_GASGAUGE_SUPPORTED});
}

TEST_F(PhysicalDriveInfo, ListsPresentAndFailedPaths)
{
    startWithDrive();
    controller().SetFlag(ATTR_NAME_MULTI_PATH_SUPPORTED, true);
    patchIdentity(AT(bRedundantPathPresentMap), {0x01, 0x04, 0, '1', 'E', 0, 0, '2', 'E'});
    patchIdentity(AT(bMultiPathBox3), {7});

    const auto* paths = refreshed().GetAttribute(ATTR_NAME_MULTI_DOMAIN_PATHS).get<Core::AttributeValueList>();
    ASSERT_TRUE(paths && paths->size() == 2);
    const auto& active = *paths->front().get<Core::AttributeMap>();
    const auto& failed = *paths->back().get<Core::AttributeMap>();
    EXPECT_EQ(active.at(ATTR_NAME_IS_PATH_ACTIVE).toString(), ATTR_VALUE_IS_PATH_ACTIVE_TRUE);
    EXPECT_EQ(failed.at(ATTR_NAME_PORT).toString(), "2E");
    EXPECT_EQ(failed.at(ATTR_NAME_BOX).toString(), "7");
    EXPECT_EQ(failed.at(ATTR_NAME_MULTI_DOMAIN_STATUS).toString(), ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
}

TEST_F(PhysicalDriveInfo, FollowsTheModesOfItsPorts)
{
    const struct {
        const char *drive, *secondPort, *type;
        bool isExposed, portsMatch;
    } cases[] = {
        {"", R"("mode": 2)", ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, true, true},
        {R"("holdsMetadata": true,)", R"("mode": 2)", ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, false, true},
        {"", R"("mode": 1, "pendingMode": 1)", ATTR_VALUE_DRIVE_TYPE_HBA_MODE, true, false},
        {"", R"("pendingMode": 1)", ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING, true, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.drive) + each.secondPort);
        startWithDrive(std::string(R"("secondPort": "2I",)") + each.drive,
                       std::string(R"("mixedMode": true, "ports": [{"name": "1I"}, {"name": "2I", )") +
                           each.secondPort + "}],");
        EXPECT_THAT(physicalDrive(), Has(ATTR_NAME_DRIVE_TYPE, each.type));
        EXPECT_EQ(physicalDrive().IsAttributeTrue(ATTR_NAME_DRIVE_EXPOSED_TO_OS), each.isExposed);
        EXPECT_EQ(physicalDrive().IsAttributeTrue(ATTR_NAME_DRIVE_PORTS_MATCH), each.portsMatch);
        EXPECT_TRUE(physicalDrive().IsAttributeTrue(ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN));
    }
}

TEST_F(PhysicalDriveInfo, IsABootTargetByItsIdentifierButNotByZeros)
{
    startWithDrive("", R"("mixedMode": true,)");
    controller().SetAttribute(ATTR_NAME_BOOT_VOLUME_SECONDARY, physicalDrive().GetValueFor(ATTR_NAME_DRIVE_UNIQUE_ID));
    EXPECT_THAT(refreshed(), Has(ATTR_NAME_BOOT_TARGET, ATTR_VALUE_BOOT_TARGET_TRUE));

    patchIdentity(AT(bDeviceUniqueID), Sim::Bytes(16));
    EXPECT_FALSE(refreshed().HasAttribute(ATTR_NAME_BOOT_TARGET));
    EXPECT_EQ(physicalDrive().GetValueFor(ATTR_NAME_DRIVE_UNIQUE_ID),
              controller().GetValueFor(ATTR_NAME_BOOT_VOLUME_PRIMARY));
}

TEST_F(PhysicalDriveInfo, ReadsTheCountersThatAStampedDriveKeeps)
{
    startWithDrive();
    patchIdentity(AT(bZelmarDriveStamped), {0});
    refreshed();
    EXPECT_THAT(commands(bmic(0xA0)), testing::IsEmpty());

    clearFaults();
    physicalDrive().RemoveAttribute(ATTR_NAME_MNP_SPIN_UP_ERRORS);
    patch(bmic(0xA0), 68, {125, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    patch(bmic(0xA0), 156, {0xFF, 0xFF, 0xFE, 0xFF});
    expectAttributes(refreshed(), {{ATTR_NAME_MNP_SERVICE_HOURS, "2"},
                                   {ATTR_NAME_MNP_SECTORS_READ, "1099511627776"},
                                   {ATTR_NAME_MNP_SPIN_UP_ERRORS, ""},
                                   {ATTR_NAME_MNP_FAILED_READ_RECOVERS, "65534"}});
}

TEST_F(PhysicalDriveInfo, ADriveThatCannotBeIdentifiedHasFailedAndKeepsItsName)
{
    startWithDrive(R"("serial": "SN1",)");
    fail(anyCommand());

    EXPECT_THAT(perform(physicalDrive(), OPERATION_READ_PHYSICAL_DRIVE_INFO), Succeeds());
    expectAttributes(physicalDrive(), {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED},
                                       {ATTR_NAME_SERIAL_NUMBER, "SN1"},
                                       {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_PARALLEL},
                                       {ATTR_NAME_BAY, "0"},
                                       {ATTR_NAME_CURRENT_TEMPERATURE, ""}});
}

TEST_F(PhysicalDriveInfo, NamesTheControllerThatConfiguredTheDrive)
{
    // The reserved area of this drive begins eight blocks below 2^32.
    startWithVolumeOnFirstOfTwoDrives("4294969336");
    Schema::capabilityMask().m_PDriveControllerInfo = true;

    expectAttributes(refreshed(), {{ATTR_NAME_TOTAL_BLOCKS, "4294969336"},
                                   {ATTR_NAME_RIS_VALID, ATTR_VALUE_RIS_VALID_TRUE},
                                   {ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, "CTRL42"},
                                   {ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX, "2"},
                                   {ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY, "5"},
                                   {ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX, "0"}});
    EXPECT_EQ(commands(scsi(0x28)).size(), 1U);
    EXPECT_EQ(commands(scsi(0x88)).size(), 255U);
    EXPECT_FALSE(Operations::RISReader(physicalDrive(1)).isValid());

    std::string record = physicalDrive().GetValueFor(ATTR_NAME_SERIAL_NUMBER);
    ASSERT_FALSE(record.empty());
    record.resize(20, '\0');
    EXPECT_EQ(Operations::RISReader(physicalDrive()).driveRecordText(), record) << "the drive's own record, zeros kept";
}

TEST_F(PhysicalDriveInfo, DistrustsADamagedReservedArea)
{
    startWithVolumeOnFirstOfTwoDrives("585937500");
    const Patches damages = {{100, {1}}, {24, {0, 0, 0, 7}}, {24, {0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const auto& [offset, bytes] : damages) {
        patch(scsi(0x28), offset, bytes, nth(1));
        EXPECT_FALSE(Operations::RISReader(physicalDrive()).isValid()) << offset;
    }

    clearCommands();
    patchIdentity(AT(dwRISSize), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(Operations::RISReader(physicalDrive()).isValid());
    EXPECT_THAT(commands(scsi(0x28)), testing::IsEmpty());
}

TEST_F(PhysicalDriveInfo, SurvivesAnswersOfOneRepeatedByte)
{
    for (const char* interface : {R"("interface": "SASSSD",)", R"("interface": "SATASSD",)"}) {
        for (const int fill : {0x00, 0xFF}) {
            for (const bool sparesIdentity : {false, true}) {
                startWithDrive(interface, R"("mixedMode": true, "features": {"controllerSanitize": false},)");
                ASSERT_THAT(availability(physicalDrive(), OPERATION_READ_EXTENDED_INFO), IsAvailable());
                Schema::capabilityMask().m_PDriveControllerInfo = sparesIdentity;
                server().inject({.afterwards = [=](Sim::Request& request, Sim::Outcome&) {
                    if (!sparesIdentity || request.opcode != 0x15) {
                        std::ranges::fill(request.data, fill);
                        request.answered = request.data.size();
                    }
                }});
                EXPECT_TRUE(refreshed().HasAttribute(ATTR_NAME_STATUS));
            }
        }
    }
}

} // namespace
