#include "sim/firmware/command_record.h"

#include <gtest/gtest.h>

namespace {

using Sim::CommandRecord;

struct LineCase {
    CommandRecord record;
    const char* line;
};

CommandRecord bmicWrite()
{
    return {.number = 12,
            .protocol = Sim::Protocol::Bmic,
            .opcode = 0x51,
            .changesDevice = true,
            .slot = 1,
            .cdb = {0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x51, 0x04, 0x00, 0x00},
            .length = 1024};
}

CommandRecord rejectedOnVolume()
{
    return {.number = 4294967295U,
            .protocol = Sim::Protocol::Scsi,
            .opcode = 0x0A,
            .slot = 0,
            .target = Sim::kVolume,
            .unit = 3,
            .length = 0,
            .verdict = Sim::Verdict::Rejected,
            .reason = "no such volume"};
}

CommandRecord nvmeOnDevice()
{
    return {.number = 7,
            .protocol = Sim::Protocol::Nvme,
            .opcode = 0x06,
            .slot = 2,
            .target = Sim::kDisk,
            .unit = 17,
            .length = 4096,
            .verdict = Sim::Verdict::Failed};
}

TEST(CommandLog, EachRecordBecomesOneLineWithEveryFieldItCarries)
{
    const LineCase cases[] = {
        {bmicWrite(), "12 write bmic 0x51 ok slot=1 length=1024 cdb=27000000000051040000"},
        {rejectedOnVolume(), "4294967295 read scsi 0x0A rejected slot=0 volume=3 length=0 (no such volume)"},
        {nvmeOnDevice(), "7 read nvme 0x06 failed slot=2 device=17 length=4096"},
    };
    for (const LineCase& example : cases) {
        EXPECT_EQ(example.record.toLine(), example.line);
        std::string reused = "kept ";
        example.record.appendLineTo(reused);
        EXPECT_EQ(reused, std::string("kept ") + example.line);
    }
}

} // namespace
