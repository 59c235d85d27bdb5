// The records that reach the drivers, read by offset so that a wrong declaration cannot hide.

#include "common/byte_view.h"
#include "common/debug_log.h"
#include "common/hex.h"
#include "common/streams/output_stream.h"
#include "os/ioctl/linux_records.h"
#include "os/senders.h"
#include "platform/linux_platform.h"

#include <gmock/gmock.h>

#include <functional>

using namespace Core::SysMod;
using Common::Bytes;
using Common::ByteView;

namespace {

/// Opens every node, keeps the last request, and lets a test write the driver's answer into it.
class Wiretap : public LinuxPlatform {
public:
    Result<int> openNode(const std::string&, NodeAccess) override { return {3, openError}; }
    void closeNode(int) override {}

    Result<int> ioctl(int fd, std::uint32_t number, void* argument) override
    {
        return ioctlWithData(fd, number, argument, 0, {});
    }

    Result<int> ioctlWithData(int, std::uint32_t number, void* argument, std::size_t offset,
                              std::span<std::uint8_t> bytes) override
    {
        const std::span live(static_cast<std::uint8_t*>(argument), recordSize);
        request = number;
        addressOffset = offset;
        record.assign(live.begin(), live.end());
        data.assign(bytes.begin(), bytes.end());
        if (answer)
            answer(live);
        return {returned};
    }

    std::size_t recordSize = 84;
    std::function<void(std::span<std::uint8_t>)> answer;
    int returned = 0;
    Error openError = 0;

    std::uint32_t request = 0;
    std::size_t addressOffset = 0;
    Bytes record;
    Bytes data;
};

/// In the aacraid request block with data, the reply's count of the bytes that moved.
constexpr std::size_t kAacraidBytesTransferred = 76;

class Ioctl : public testing::Test {
protected:
    static DeviceDescriptor device(Route route, const char* address, const char* node = "/dev/sg3")
    {
        DescriptorFields fields;
        fields.setRoute(route);
        fields.address = address;
        fields.attachedAddress = "SCSI:3:1:2";
        fields.nodePath = node;
        return joinDescriptor(fields);
    }

    std::string hexAt(std::size_t offset, std::size_t length) const
    {
        return bytesToHex(ByteView(driver.record).sub(offset, length).span());
    }

    void answerAt(std::size_t offset, Bytes bytes)
    {
        driver.answer = [=](std::span<std::uint8_t> record) { Common::storeBytes(record, offset, bytes); };
    }

    Wiretap driver;
    ScopedPlatform installed{driver};
    const DeviceDescriptor controller = device(Route::Ciss, "CISS:0000000000000000");
    const DeviceDescriptor drive = device(Route::Ciss, "CISS:0000000000000501");
    const Bytes inquiry{0x12, 0, 0, 0, 36, 0};
    Bytes buffer = Bytes(512);
};

TEST_F(Ioctl, ABmicReadFillsTheSmallRecord)
{
    BMICRequest request{.timeout = 5, .opcode = 0x11, .parameter = 0x11223344, .index = 0x0102, .buffer = buffer};
    ASSERT_TRUE(sendBMICCommand(controller, request));
    EXPECT_EQ(driver.request, 0xC054420B);
    EXPECT_EQ(hexAt(0, 22), "00000000000000000AA01E0026021122334411020001");
    EXPECT_EQ(hexAt(76, 2), "0002");
    EXPECT_EQ(driver.addressOffset, 80U);

    request = {.direction = Direction::None, .timeout = 900, .opcode = 0xC2, .blockCount = 8};
    ASSERT_TRUE(sendBMICCommand(controller, request));
    EXPECT_EQ(hexAt(8, 14), "0A205802270000000000C2000800");
}

TEST_F(Ioctl, TransfersBeyondSixteenBitsTakeTheLargeRecord)
{
    const std::tuple<std::size_t, std::uint32_t, unsigned> cases[] = {
        {65535, 0xC054420B, 65535}, {65536, 0xC0584212, 3072}, {100000, 0xC0584212, 4096}, {200000, 0xC0584212, 7168}};
    for (const auto& [size, number, sizeOrAllocationUnit] : cases) {
        buffer.resize(size);
        BMICRequest request{.direction = Direction::Out, .buffer = buffer};
        ASSERT_TRUE(sendBMICCommand(controller, request));
        EXPECT_EQ(driver.request, number);
        EXPECT_EQ(driver.record[9], 0x60);
        EXPECT_EQ(ByteView(driver.record).le32(76), sizeOrAllocationUnit);
        EXPECT_EQ(driver.data.size(), size);
    }

    BMICRequest empty{.direction = Direction::In};
    ASSERT_TRUE(sendBMICCommand(controller, empty));
    EXPECT_EQ(driver.record[9], 0x20); // No data phase at all.
}

TEST_F(Ioctl, AMessageToALogicalDriveByNumber)
{
    SCSIRequest request{.direction = Direction::MessageOut, .cdb = inquiry};
    ASSERT_TRUE(sendSCSICommand(device(Route::LogicalDriveByNumber, "BMIC:5"), request));
    EXPECT_EQ(hexAt(0, 10), "05000040000000000661");
    EXPECT_EQ(hexAt(76, 2), "0100");
}

TEST_F(Ioctl, NothingIsSentWithoutAnAddressOrANode)
{
    for (const char* address : {"CISS:", "BMIC", "CSMI", "CSMI::50"}) {
        SCSIRequest request{.cdb = inquiry, .buffer = buffer};
        EXPECT_FALSE(sendSCSICommand(device(Route::DeviceByNumber, address), request));
        EXPECT_EQ(request.commandStatus, 0x7F00) << address;
    }
    LogicalIORequest write{.direction = Direction::Out, .buffer = buffer};
    EXPECT_FALSE(sendLogicalIO(device(Route::LogicalDriveByNumber, "BMIC:1"), write));
    EXPECT_FALSE(sendLogicalIO(device(Route::Aacraid, "BMIC:1"), write));

    const Bytes longCdb(20);
    SCSIRequest tooLong{.direction = Direction::None, .cdb = longCdb};
    EXPECT_FALSE(sendSCSICommand(device(Route::Aacraid, "SCSI:1:0:0"), tooLong));
    SCSIRequest readIntoNothing{.cdb = inquiry};
    EXPECT_FALSE(sendSCSICommand(device(Route::Aacraid, "SCSI:1:0:0"), readIntoNothing));

    driver.openError = EACCES;
    for (const Route route : {Route::Ciss, Route::Aacraid, Route::BmicOverCsmi, Route::ScsiGeneric}) {
        BMICRequest request{.buffer = buffer};
        EXPECT_FALSE(sendBMICCommand(device(route, "SCSI:1:0:0"), request));
        EXPECT_EQ(request.lowLevelStatus, EACCES);
    }
    EXPECT_EQ(driver.request, 0U);
}

TEST_F(Ioctl, BlocksBeyondThirtyTwoBitsAreAddressedOnBothRoutes)
{
    buffer.resize(4096);
    LogicalIORequest read{.lba = 0x1'0000'0002, .buffer = buffer};
    ASSERT_TRUE(sendLogicalIO(device(Route::Ciss, "CISS:0201004000000000"), read));
    EXPECT_EQ(hexAt(12, 16), "88000000000100000002000000080000");

    answerAt(kAacraidBytesTransferred, {0x00, 0x10, 0, 0});
    ASSERT_TRUE(sendLogicalIO(device(Route::Aacraid, "CISS:0201004000000000"), read));
    EXPECT_EQ(driver.request, 0x4204CU);
    EXPECT_EQ(hexAt(4, 24), "030000000100000002000000000000004000000040000000");
    EXPECT_EQ(hexAt(36, 16), "26020000000220000801000000010000");
    EXPECT_EQ(driver.addressOffset, 56U);
}

TEST_F(Ioctl, BlocksAreCountedInTheDrivesOwnSize)
{
    buffer.resize(8192);
    LogicalIORequest read{.lba = 1, .buffer = buffer, .blockSize = 4096};
    ASSERT_TRUE(sendLogicalIO(device(Route::Ciss, "CISS:0201004000000000"), read));
    EXPECT_EQ(hexAt(12, 16), "88000000000000000001000000020000");

    answerAt(kAacraidBytesTransferred, {0x00, 0x20, 0, 0});
    ASSERT_TRUE(sendLogicalIO(device(Route::Aacraid, "CISS:0201004000000000"), read));
    EXPECT_EQ(hexAt(36, 16), "26020000000120000201000000000000");

    // Neither a part of a block nor a block size of 0 reaches the driver.
    driver.request = 0;
    for (const std::uint32_t blockSize : {3000U, 0U}) {
        LogicalIORequest partial{.buffer = buffer, .blockSize = blockSize};
        EXPECT_FALSE(sendLogicalIO(device(Route::Ciss, "CISS:0201004000000000"), partial));
    }
    EXPECT_EQ(driver.request, 0U);
}

TEST_F(Ioctl, ABlockTransferNeedsAGoodCommandStatusAndScsiStatusAndEveryByteMoved)
{
    // The SCSI status at 28, the command status at 30, the bytes that did not move at 32. The command names its count
    // of blocks, so an underrun (2) or an overrun (3) did not do what was asked.
    const std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, bool> cases[] = {
        {0, 0, 0, true},   {0, 1, 0, false}, {0, 2, 0, false}, {0, 3, 0, false}, {0, 4, 0, false},
        {0, 11, 0, false}, {2, 0, 0, false}, {2, 1, 0, false}, {8, 2, 0, false}, {0, 0, 1, false},
    };
    for (const Direction direction : {Direction::Out, Direction::In}) {
        for (const auto& [scsiStatus, commandStatus, residual, succeeds] : cases) {
            // A lambda may not name a structured binding in clang 14, so it takes copies.
            driver.answer = [scsi = scsiStatus, command = commandStatus,
                             left = residual](std::span<std::uint8_t> record) {
                record[28] = scsi;
                record[30] = command;
                record[32] = left;
            };
            LogicalIORequest transfer{.direction = direction, .buffer = buffer};
            EXPECT_EQ(sendLogicalIO(drive, transfer), succeeds)
                << +scsiStatus << ' ' << +commandStatus << ' ' << +residual;
            EXPECT_EQ(driver.record[12], direction == Direction::Out ? 0x8A : 0x88);
        }
    }

    // Through a bsg node the record counts the bytes that did not move, each way on its own.
    driver.recordSize = sizeof(sg_io_v4);
    const DeviceDescriptor onBsg = device(Route::Ciss, "CISS:0000000000000501", "/dev/bsg/0:0:0:0");
    const std::tuple<Direction, std::size_t, bool> leftOver[] = {
        {Direction::In, offsetof(sg_io_v4, din_resid), false},
        {Direction::Out, offsetof(sg_io_v4, dout_resid), false},
        {Direction::In, offsetof(sg_io_v4, dout_resid), true},
    };
    for (const auto& [direction, offset, succeeds] : leftOver) {
        answerAt(offset, {0x10});
        LogicalIORequest transfer{.direction = direction, .buffer = buffer};
        EXPECT_EQ(sendLogicalIO(onBsg, transfer), succeeds) << offset;
    }

    // Through an aacraid controller the reply counts the bytes that moved.
    driver.recordSize = 84;
    const DeviceDescriptor behindAacraid = device(Route::Aacraid, "CISS:0201004000000000");
    for (const auto& [transferred, succeeds] : {std::pair<std::uint8_t, bool>{2, true}, {1, false}, {3, false}}) {
        answerAt(kAacraidBytesTransferred, {0, transferred, 0, 0});
        LogicalIORequest read{.buffer = buffer};
        EXPECT_EQ(sendLogicalIO(behindAacraid, read), succeeds) << +transferred;
    }
}

TEST_F(Ioctl, AacraidCarriesADriveCommandInAWrappedBuffer)
{
    SCSIRequest request{.cdb = inquiry, .buffer = buffer};
    ASSERT_TRUE(sendSCSICommand(device(Route::Aacraid, "CISS:0000000000000501"), request));
    EXPECT_EQ(driver.record[20], 0xC0);
    EXPECT_EQ(hexAt(36, 10), "27000000001868037400");

    const ByteView wrapped(driver.data);
    EXPECT_EQ(wrapped.size(), 372U + 512);
    EXPECT_EQ(wrapped.le32(24), wrapped.size() - 28);
    EXPECT_EQ(bytesToHex(wrapped.sub(40, 18).span()), "000000000000050106000000120000002400");
    EXPECT_EQ(wrapped.le32(68), 1U);
    EXPECT_EQ(wrapped.le32(96), 512U);
}

TEST_F(Ioctl, CsmiReportsAShortReadAndARefusal)
{
    const DeviceDescriptor sas = device(Route::Csmi, "CSMI:4:5000C50012345678", "/dev/mpt2ctl:CSMIDEVID:2");
    driver.recordSize = 360;
    answerAt(356, {36});
    SCSIRequest request{.cdb = inquiry, .buffer = buffer};
    ASSERT_TRUE(sendSCSICommand(sas, request));
    EXPECT_EQ(hexAt(0, 32), "0200000068030000000000003C0000000000000004FF00005000C50012345678");
    EXPECT_EQ(request.buffer.size(), 36U);

    driver.recordSize = 92;
    EXPECT_TRUE(sendCSMICommand(sas, true));
    EXPECT_EQ(driver.request, 0xCC770031);
    EXPECT_EQ(hexAt(20, 8), "5000C50012345678");

    answerAt(8, {1});
    EXPECT_FALSE(sendCSMICommand(sas, false));
    EXPECT_FALSE(sendSCSICommand(sas, request));
}

TEST_F(Ioctl, ACommandThatTheHostAdapterLostIsNotDelivered)
{
    const std::pair<const char*, std::size_t> cases[] = {{"/dev/sg3", offsetof(sg_io_hdr, host_status)},
                                                         {"/dev/bsg/0:0:0:0", offsetof(sg_io_v4, transport_status)}};
    for (const auto& [node, hostStatusOffset] : cases) {
        driver.recordSize = hostStatusOffset + 1;
        SCSIRequest request{.cdb = inquiry, .buffer = buffer};
        answerAt(hostStatusOffset, {0});
        EXPECT_TRUE(sendSCSICommand(device(Route::ScsiGeneric, "", node), request));
        answerAt(hostStatusOffset, {3});
        EXPECT_FALSE(sendSCSICommand(device(Route::ScsiGeneric, "", node), request));
        EXPECT_EQ(request.lowLevelStatus, EIO);
    }
}

TEST_F(Ioctl, AScsiGenericRequestWaitsASecondAndAMillisecondAtTheLeast)
{
    const std::tuple<const char*, std::size_t, std::size_t> nodes[] = {
        {"/dev/sg3", offsetof(sg_io_hdr, timeout), sizeof(sg_io_hdr)},
        {"/dev/bsg/0:0:0:0", offsetof(sg_io_v4, timeout), sizeof(sg_io_v4)}};
    // 0 names no timeout: it waits as long as the block layer's default, and must never become 1 ms.
    const std::pair<std::uint32_t, std::uint32_t> timeouts[] = {
        {0, 60'000}, {1, 1'001}, {60, 60'001}, {5'000'000, 0xFFFFFFFF}};
    for (const auto& [node, offset, size] : nodes) {
        driver.recordSize = size;
        for (const auto& [seconds, milliseconds] : timeouts) {
            SCSIRequest request{.timeout = seconds, .cdb = inquiry, .buffer = buffer};
            ASSERT_TRUE(sendSCSICommand(device(Route::ScsiGeneric, "", node), request));
            EXPECT_EQ(ByteView(driver.record).le32(offset), milliseconds) << node << " " << seconds;
        }
    }

    // Through a CISS controller's bsg node, as through its driver, 30 s is the least.
    driver.recordSize = sizeof(sg_io_v4);
    for (const auto& [seconds, milliseconds] : {std::pair(0U, 30'000U), {1U, 30'000U}, {60U, 60'001U}}) {
        SCSIRequest request{.timeout = seconds, .cdb = inquiry, .buffer = buffer};
        ASSERT_TRUE(sendSCSICommand(device(Route::Ciss, "CISS:0000000000000000", "/dev/bsg/0:0:0:0"), request));
        EXPECT_EQ(ByteView(driver.record).le32(offsetof(sg_io_v4, timeout)), milliseconds) << seconds;
    }
}

TEST_F(Ioctl, BmicOverCsmiGoesToPhyZero)
{
    driver.recordSize = 360;
    BMICRequest request{.direction = Direction::Out, .opcode = 0x51, .buffer = buffer};
    ASSERT_TRUE(sendBMICCommand(device(Route::BmicOverCsmi, "CSMI:4:5000C50012345678"), request));
    EXPECT_EQ(driver.request, 0xCC770018);
    EXPECT_EQ(hexAt(0, 4), "FFFFFFFF");
    EXPECT_EQ(hexAt(16, 16), "0100000000FF00000000000000000000");
    EXPECT_EQ(hexAt(44, 20), "2700000000005102000000000000000002000000");
}

TEST_F(Ioctl, OnlyACissDriverConfirmsARescan)
{
    driver.recordSize = 0;
    EXPECT_FALSE(rescanDevice(device(Route::Aacraid, "")));
    EXPECT_FALSE(rescanDevice(device(Route::Ciss, "", "/dev/bsg/0:0:0:0")));
    EXPECT_EQ(driver.request, 0U);
    EXPECT_TRUE(rescanDevice(controller));
    EXPECT_EQ(driver.request, 0x420EU);
}

TEST_F(Ioctl, AnNvmeStatusIsAFailure)
{
    driver.recordSize = 72;
    NVMeRequest request;
    EXPECT_TRUE(sendNVMeCommand(drive, request));
    driver.returned = 0x4002;
    EXPECT_FALSE(sendNVMeCommand(drive, request));
}

TEST_F(Ioctl, TheSenseDataDecideAnAtaCommand)
{
    const struct {
        const char* what;
        std::uint8_t scsiStatus;
        const char* sense;
        bool succeeds;
        const char* registers;
    } cases[] = {
        {"done", 2, "7201001D0000000E090C010001020304050607084050", true, "0001020304050607084050"},
        {"aborted", 2, "720B00000000000E090C010401020304050607084051", false, "0401020304050607084051"},
        {"no registers", 0, "", false, "0000000000000000000000"},
        // A status that says the command never ran comes with no sense to read registers from.
        {"busy", 8, "", false, "0000000000000000000000"},
        {"fixed format", 2, "700001005040090AA0010203", true, "00000900010002A0034050"},
        {"short fixed format", 2, "7000010050400903A0010203", true, "0000090000000000004050"},
        {"illegal request", 2, "700005000000000A0000000024", false, "0000000000000000000000"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        driver.answer = [&](std::span<std::uint8_t> record) {
            record[28] = row.scsiStatus;
            HexStringToBuffer(row.sense, record.subspan(44, 32));
        };
        ATARequest request{.currentRegisters = {.device = 0x40, .command = 0xEC}, .buffer = buffer};
        EXPECT_EQ(sendATACommand(drive, request), row.succeeds);
        EXPECT_EQ(bytesToHex(Common::bytesOf(request.resultRegisters)), row.registers);
        EXPECT_EQ(hexAt(12, 16), "85092E0000000100000000000040EC00");
    }
}

TEST_F(Ioctl, AnAtaCommandThatADriveOnAPlainAdapterAbortsHasFailed)
{
    DescriptorFields fields;
    fields.nodePath = "/dev/sda";
    fields.busType = BusType::kScsi;
    driver.recordSize = sizeof(sg_io_hdr);

    const std::tuple<std::uint8_t, const char*, bool> cases[] = {
        {0x02, "7201001D0000000E090C010001020304050607084050", true},
        {0x02, "720B00000000000E090C010401020304050607084051", false},
        {0x00, "", true},
        {0x08, "", false},
    };
    for (const auto& row : cases) {
        driver.answer = [&](std::span<std::uint8_t> bytes) {
            auto& record = *reinterpret_cast<sg_io_hdr*>(bytes.data());
            record.status = std::get<0>(row);
            HexStringToBuffer(std::get<1>(row), {record.sbp, record.mx_sb_len});
        };
        ATARequest request{.currentRegisters = {.device = 0x40, .command = 0xEC}, .buffer = buffer};
        EXPECT_EQ(sendATACommand(joinDescriptor(fields), request), std::get<2>(row)) << std::get<1>(row);
    }
}

TEST_F(Ioctl, TheTraceShowsEachLayerOfACommand)
{
    const auto log = std::make_shared<Common::OutputStreamToBuffer>();
    Common::DebugLog::addSink(0x30, log);
    BMICRequest request{.opcode = 0x11, .buffer = buffer};
    EXPECT_TRUE(sendBMICCommand(controller, request));
    Common::DebugLog::clearSinks();

    for (const char* line :
         {"BMIC(11,00000000) Dir:In,DBS:512\n", "SCSIPT(26000000000011020000) Dir:In,DBS:512,SBS:0\n",
          "SCSIPT(26000000000011020000) Status:OK,LLCode:0x00000000,DBS:512\n", "BMIC(11) Status:OK\n"})
        EXPECT_THAT(log->getBuffer(), testing::HasSubstr(line));
}

TEST_F(Ioctl, TheTraceShowsACsmiCommandWithWhatItMoved)
{
    const auto log = std::make_shared<Common::OutputStreamToBuffer>();
    Common::DebugLog::addSink(0x60, log);
    driver.recordSize = 360;
    answerAt(356, {36});
    SCSIRequest request{.cdb = inquiry, .buffer = buffer};
    EXPECT_TRUE(sendSCSICommand(device(Route::Csmi, "CSMI:4:5000C50012345678", "/dev/mpt2ctl"), request));
    Common::DebugLog::clearSinks();

    for (const char* line :
         {"SCSI(120000002400)\n", "CSMIPT(120000002400) Address:04,5000C50012345678,Dir:In,DBS:512,SBS:0\n",
          "CSMIPT(120000002400),Status:OK,DBS:36,bStatus:0,LLCode:00000000\n",
          "SCSI(120000002400) Status:OK,bStatus:0,LLCode:0x00000000\n"})
        EXPECT_THAT(log->getBuffer(), testing::HasSubstr(line));
}

} // namespace
