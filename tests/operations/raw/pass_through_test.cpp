#include "commands/ata/ata_commands.h"
#include "commands/bmic/power_commands.h"
#include "commands/scsi/inquiry_commands.h"
#include "commands/smp_command.h"
#include "operations/raw/bmic_pass_through.h"
#include "operations/raw/scsi_pass_through.h"
#include "schema/controller/host_bus_adapter.h"
#include "schema/controller/port.h"
#include "tests/support/wire_fixture.h"

using namespace Interface::Vocabulary;
using namespace Interface::SysMod::Command;
using namespace Operations;
using testing::ElementsAre;

namespace {

using RawOperationTest = WireTest;
using Argument = Core::DeviceOperation::Argument;

template <typename T>
Argument pointerTo(const char* name, std::type_identity_t<T>* object)
{
    return {name, Core::AttributeValue::holding<T*>(object)};
}

template <typename Operation>
Core::OperationReturn perform(Core::Device& device, std::initializer_list<Argument> arguments = {})
{
    Operation operation;
    for (const Argument& argument : arguments)
        operation.addArgument(argument);
    return static_cast<Core::DeviceOperation&>(operation).visit(device);
}

void expectRefusal(const Core::OperationReturn& result, const char* status, const char* argument = "")
{
    EXPECT_EQ(result.GetStatus(), status);
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_ARGUMENT_NAME), argument);
}

TEST_F(RawOperationTest, BadArgumentsAndMissingTransportsSendNothing)
{
    const char* missing = ATTR_VALUE_STATUS_ARGUMENT_MISSING;
    const char* invalid = ATTR_VALUE_STATUS_ARGUMENT_INVALID;
    const auto adapter = std::make_shared<Schema::HostBusAdapter>("");
    const auto port = std::make_shared<Schema::Port>(0);
    BMICRequest record;

    expectRefusal(perform<ReadBMICCommand>(controller()), missing, ATTR_NAME_BMIC_COMMAND);
    expectRefusal(perform<ReadBMICData>(controller()), missing, ATTR_NAME_BMIC_COMMAND);
    expectRefusal(perform<WriteBMICCommand>(controller()), invalid, ATTR_NAME_BMIC_COMMAND);
    expectRefusal(perform<WriteBMICCommand>(controller(), {{ATTR_NAME_BMIC_COMMAND, "text"},
                                                           pointerTo<BMICRequest>(ATTR_NAME_BMIC_REQUEST, &record)}),
                  invalid, ATTR_NAME_BMIC_COMMAND);
    expectRefusal(perform<ReadSCSICommand>(drive(), {pointerTo<ScsiCommand>(ATTR_NAME_SCSI_COMMAND, nullptr)}), invalid,
                  ATTR_NAME_SCSI_COMMAND);
    expectRefusal(perform<WriteSCSICommand>(drive(), {pointerTo<BMICRequest>(ATTR_NAME_SCSI_REQUEST, &record)}),
                  invalid, ATTR_NAME_SCSI_COMMAND);
    expectRefusal(perform<SendATACommand>(drive()), missing, ATTR_NAME_ATA_COMMAND);
    expectRefusal(perform<WriteBMICCommand>(*adapter), ATTR_VALUE_STATUS_NOT_SUPPORTED);
    expectRefusal(perform<WriteSCSICommand>(*port), ATTR_VALUE_STATUS_NOT_SUPPORTED);
    expectRefusal(perform<SendATACommand>(controller()), ATTR_VALUE_STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(sent().empty());
}

TEST_F(RawOperationTest, AvailabilityFollowsTheTransportAndTheInterface)
{
    const auto port = std::make_shared<Schema::Port>(0);
    EXPECT_TRUE(ReadBMICCommand().availability(*port));
    EXPECT_EQ(ReadSCSICommand().availability(*port).GetUnavailableReason(),
              ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE);
    EXPECT_EQ(SendATACommand().availability(*port).GetUnavailableReason(),
              ATTR_VALUE_UNAVAILABLE_REASON_NOT_AN_ATA_DEVICE);
    EXPECT_FALSE(SendSMPCommand().availability(drive()));

    drive().SetAttribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS);
    EXPECT_EQ(SendATACommand().availability(drive()).GetUnavailableReason(),
              ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    drive().SetAttribute(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA_SSD);
    EXPECT_TRUE(SendATACommand().availability(drive()));
}

TEST_F(RawOperationTest, ACallersCommandKeepsItsAnswer)
{
    answerWith({4, 0, 0, 0});
    GetPowerMode power;
    VPDPage80 page;
    EXPECT_TRUE(perform<ReadBMICCommand>(drive(), {pointerTo<BmicCommand>(ATTR_NAME_BMIC_COMMAND, &power)}));
    EXPECT_TRUE(perform<ReadSCSICommand>(drive(), {pointerTo<ScsiCommand>(ATTR_NAME_SCSI_COMMAND, &page)}));
    EXPECT_EQ(power.buffer().bytes()[0], 4);
    EXPECT_EQ(page.reply()[0], 4);
}

TEST_F(RawOperationTest, ARecordWithoutASenseBufferFailsCleanlyAndStaysUnchanged)
{
    std::array<std::uint8_t, 4> data{};
    BMICRequest record{.opcode = 0xED, .parameter = 2, .buffer = data};
    const Argument argument = pointerTo<BMICRequest>(ATTR_NAME_BMIC_REQUEST, &record);

    failNext(1, Sim::failed(Sim::kUnitAttention));
    const auto result = perform<WriteBMICCommand>(controller(), {argument});
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_SCSI_SENSE_KEY), "0");
    EXPECT_EQ(record.scsiStatus, 0);
    EXPECT_THAT(takeCdbs(), ElementsAre("26 00 00 00 00 02 ED 00 04 00"));

    answerWith({1, 2, 3, 4});
    EXPECT_TRUE(perform<WriteBMICCommand>(controller(), {argument}));
    EXPECT_THAT(data, ElementsAre(1, 2, 3, 4));
}

TEST_F(RawOperationTest, AScsiRecordGoesBeforeACommand)
{
    const Sim::Bytes cdb = bytesFrom("1B 00 00 00 01 00");
    SCSIRequest record{.direction = Direction::None, .cdb = cdb};
    VPDPage80 page;
    EXPECT_TRUE(perform<WriteSCSICommand>(drive(), {pointerTo<ScsiCommand>(ATTR_NAME_SCSI_COMMAND, &page),
                                                    pointerTo<SCSIRequest>(ATTR_NAME_SCSI_REQUEST, &record)}));
    EXPECT_THAT(takeCdbs(), ElementsAre("1B 00 00 00 01 00"));
}

TEST_F(RawOperationTest, AnAtaRecordIsUpdatedOnlyByASuccess)
{
    useRealFirmware();
    ATARequest record{.direction = Direction::None, .timeout = 30, .currentRegisters = {.command = 0x01}};
    const Argument argument = pointerTo<ATARequest>(ATTR_NAME_ATA_REQUEST, &record);

    const auto refused = perform<SendATACommand>(drive(), {argument});
    EXPECT_EQ(refused.GetStatus(), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_THAT(refused.GetValueFor(ATTR_NAME_ATA_RESULT_REGISTERS),
                testing::AllOf(testing::StartsWith("04 "), testing::SizeIs(32)));
    EXPECT_EQ(record.timeout, 30U);

    record.currentRegisters.command = 0xB4;
    EXPECT_TRUE(perform<SendATACommand>(drive(), {argument}));
    EXPECT_EQ(record.timeout, 0U);
    EXPECT_EQ(record.resultRegisters.lbaLow, 0xFF);
}

TEST_F(RawOperationTest, TheIdentityIsShownUpToItsFirst512Bytes)
{
    Sim::Bytes identity(600, 0xAB);
    Sim::putLittle(identity, 196, 4, identity.size());
    answerWith(identity);

    const auto result = perform<ReadBMICData>(controller(), {{ATTR_NAME_BMIC_COMMAND, "anything"}});
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_BMIC_DATA), bytesToHex(identity.data(), 512));

    failNext(1, Sim::failed());
    EXPECT_FALSE(perform<ReadBMICData>(controller(), {{ATTR_NAME_BMIC_COMMAND, ""}}).HasAttribute(ATTR_NAME_BMIC_DATA));
}

TEST_F(RawOperationTest, AnSmpRecordGetsTheHeaderOfTheResponse)
{
    useRealFirmware();
    const auto expander = std::make_shared<Schema::Expander>(expanderDescriptor());
    ASSERT_TRUE(SendSMPCommand().availability(*expander));

    std::array<std::uint8_t, 28> response{};
    SMPRequest record{
        .destinationSASAddress = expanderAddress(), .frameType = 0x40, .responseLength = 28, .buffer = response};
    EXPECT_TRUE(perform<SendSMPCommand>(*expander, {pointerTo<SMPRequest>(ATTR_NAME_SMP_REQUEST, &record)}));
    EXPECT_EQ(record.frameType, 0x41);
}

} // namespace
