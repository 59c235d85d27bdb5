// The statements that spare a volume in use, on hosts that name their mounts and their swap in every way they do, and
// on hosts whose tables cannot be read.

#include "tests/cli/apply_fixture.h"

#include <functional>

using namespace Testing;
using nlohmann::json;
using testing::HasSubstr;

namespace {

enum class Use { Free, InUse, Unknown };

/// A host of examples/configured.json: logical drive 1 is /dev/sda, the only one of array A; 2 and 3 are /dev/sdb
/// and /dev/sdc, of array B. Each has one partition, which the row may mount and whose mounts its host files may
/// name otherwise. The simulator numbers them 8:0, 8:16 and 8:32, and the partitions 8:1, 8:17 and 8:33.
struct Host {
    std::string name;
    int mountedDrive;       ///< The index of the logical drive whose partition the machine mounts, or -1.
    std::string mountPoint; ///< Of that partition: "/" or "swap".
    std::string host;       ///< The machine's host key.
    std::string deleted;    ///< "A / LogicalDrive= 1" or "B / LogicalDrive= 3".
    Use controllerUse;      ///< Of its logical drives together.
    Use deletedUse;

    friend std::ostream& operator<<(std::ostream& stream, const Host& row) { return stream << row.name; }
};

const std::string kDrive1 = "A / LogicalDrive= 1";
const std::string kDrive3 = "B / LogicalDrive= 3";

/// The tables of a host that has mounted its root from this device, as /etc/mtab and /proc/self/mounts show it.
std::string mountedRootFrom(const std::string& device)
{
    const std::string table = "proc /proc proc rw 0 0\\n" + device + " / ext4 rw 0 0\\n";
    return R"("/etc/mtab": ")" + table + R"(", "/proc/self/mounts": ")" + table + R"(")";
}

const std::string kNoActiveSwap = R"("/proc/swaps": "Filename Type Size Used Priority\n")";

/// A host without active swap whose /etc/fstab holds the line, and whose /dev/disk holds the link to a partition: sdc1
/// is that of logical drive 3, which is deleted, and sdb1 that of logical drive 2.
Host swapInFstab(const std::string& name, const std::string& line, const std::string& link, const std::string& target,
                 Use controllerUse, Use deletedUse)
{
    const json host = {
        {"files", {{"/proc/swaps", "Filename Type Size Used Priority\n"}, {"/etc/fstab", line + "\n"}}},
        {"links", {{"/dev/disk/" + link, "../../" + target}}},
    };
    return {name, -1, "", host.dump(), kDrive3, controllerUse, deletedUse};
}

/// The ways in which fstab names a swap device by a tag. The link is named as udev names it.
std::vector<Host> swapsInFstab()
{
    const Use in = Use::InUse;
    const Use free = Use::Free;
    return {
        swapInFstab("FstabUuid", "UUID=5e1f none swap sw 0 0", "by-uuid/5e1f", "sdc1", in, in),
        swapInFstab("FstabUuidInDoubleQuotes", R"(UUID="5e1f" none swap sw 0 0)", "by-uuid/5e1f", "sdc1", in, in),
        swapInFstab("FstabUuidInSingleQuotes", "UUID='5e1f' none swap sw 0 0", "by-uuid/5e1f", "sdc1", in, in),
        swapInFstab("FstabUuidAmongTabs", "\tUUID='5e1f'\tnone\tswap\tdefaults", "by-uuid/5e1f", "sdc1", in, in),
        swapInFstab("FstabLabelWithABlank", R"(LABEL='swap\040two' none swap sw 0 0)", R"(by-label/swap\x20two)",
                    "sdc1", in, in),
        swapInFstab("FstabLabelWithAnOctalEscape", R"(LABEL=swap\043two none swap sw 0 0)", "by-label/swap#two", "sdc1",
                    in, in),
        swapInFstab("FstabPartuuidInSingleQuotes", "PARTUUID='0b1c-02' none swap sw 0 0", "by-partuuid/0b1c-02", "sdc1",
                    in, in),
        swapInFstab("FstabPartlabelInDoubleQuotes", R"(PARTLABEL="swap" none swap sw 0 0)", "by-partlabel/swap", "sdc1",
                    in, in),
        swapInFstab("FstabId", "ID=wwn-0x5000c5-part1 none swap sw 0 0", "by-id/wwn-0x5000c5-part1", "sdc1", in, in),
        swapInFstab("FstabTagOfAnotherDrive", "UUID='0b1c' none swap sw 0 0", "by-uuid/0b1c", "sdb1", in, free),
        swapInFstab("FstabLineCommentedOut", "#UUID='5e1f' none swap sw 0 0", "by-uuid/5e1f", "sdc1", free, free),
    };
}

std::vector<Host> hosts()
{
    std::vector<Host> rows = swapsInFstab();
    const std::vector<Host> others = {
        {"Idle", -1, "", "{}", kDrive3, Use::Free, Use::Free},
        {"MountedRoot", 0, "/", "{}", kDrive1, Use::InUse, Use::InUse},
        {"FreeBesideAMountedRoot", 0, "/", "{}", kDrive3, Use::InUse, Use::Free},
        {"ActiveSwap", 2, "swap", "{}", kDrive3, Use::InUse, Use::InUse},
        {"MountsOnlyInProc", 0, "/", R"({"absent": ["/etc/mtab"]})", kDrive1, Use::InUse, Use::InUse},
        {"NoMountTable", -1, "", R"({"absent": ["/etc/mtab", "/proc/self/mounts"]})", kDrive3, Use::Unknown,
         Use::Unknown},
        {"AKernelWithoutSwap", -1, "", R"({"absent": ["/proc/swaps"]})", kDrive3, Use::Free, Use::Free},
        {"NoActiveSwapTableNorProc", -1, "", R"({"absent": ["/proc/swaps", "/proc/self/mounts"]})", kDrive3,
         Use::Unknown, Use::Unknown},
        {"AnUnreadableActiveSwapTable", -1, "", R"({"links": {"/proc/swaps": "swaps"}})", kDrive3, Use::Unknown,
         Use::Unknown},
        {"SwapUnlinkedWhileInUse", -1, "",
         R"({"files": {"/proc/swaps": "Filename Type Size Used Priority\n/dev/sdc1\\040(deleted) partition 100 0 -2\n"},
             "absent": ["/etc/fstab"]})",
         kDrive3, Use::InUse, Use::InUse},
        {"RootByUuidLink", -1, "",
         R"({"files": {)" + mountedRootFrom("/dev/disk/by-uuid/0b1c2d3e") +
             R"(}, "links": {"/dev/disk/by-uuid/0b1c2d3e": "../../sda1"}})",
         kDrive1, Use::InUse, Use::InUse},
        {"RootOnAStackedDevice", -1, "", R"({"files": {)" + mountedRootFrom("/dev/mapper/vg0-root") + R"(}, "links": {
             "/dev/mapper/vg0-root": "../dm-0", "/sys/block/dm-0/slaves/sda1": "../../sda/sda1",
             "/sys/block/sda/sda1/holders/dm-0": "../../../dm-0"}})",
         kDrive1, Use::InUse, Use::InUse},
        {"RootOnAMapperNodeThatIsNoLink", -1, "",
         R"({"files": {)" + mountedRootFrom("/dev/mapper/vg0-root") +
             R"(, "/sys/block/dm-0/dm/name": "vg0-root\n"}, "links": {"/sys/block/sda/holders/dm-0": "../../dm-0"}})",
         kDrive1, Use::InUse, Use::InUse},
        {"AHolderThatIsNotMounted", -1, "",
         R"({"files": {)" + mountedRootFrom("/dev/sdb1") +
             R"(}, "links": {"/sys/block/sdc/holders/dm-1": "../../dm-1", "/sys/block/dm-1/slaves/sdc": "../../sdc"}})",
         kDrive3, Use::InUse, Use::Free},
        {"SwapByTypeInFstab", -1, "",
         R"({"files": {)" + kNoActiveSwap + R"(, "/etc/fstab": "/dev/sdc1 none swap sw 0 0\n"}})", kDrive3, Use::InUse,
         Use::InUse},
        {"SwapWithoutFstab", 2, "swap", R"({"absent": ["/etc/fstab"]})", kDrive3, Use::InUse, Use::InUse},
        // A kernel that mounted its root itself names it /dev/root, which has no node; mountinfo gives its number.
        {"RootAsDevRoot", 0, "/", R"({"files": {)" + mountedRootFrom("/dev/root") + "}}", kDrive1, Use::InUse,
         Use::InUse},
        // Without mountinfo, a device without a node could be any; the others are still known by their names.
        {"RootAsDevRootWithoutMountinfo", 0, "/",
         R"({"files": {)" + mountedRootFrom("/dev/root") + R"(}, "absent": ["/proc/self/mountinfo"]})", kDrive1,
         Use::Unknown, Use::Unknown},
        {"MountsByNameWithoutMountinfo", 0, "/", R"({"absent": ["/proc/self/mountinfo"]})", kDrive3, Use::InUse,
         Use::Free},
        {"RootAsDevRootOnAnotherDisk", -1, "",
         R"({"files": {)" + mountedRootFrom("/dev/root") + R"(, "/proc/self/mountinfo":
             "20 1 0:20 / /proc rw - proc proc rw\n21 1 8:17 / / rw - ext4 /dev/root rw\n"}})",
         kDrive3, Use::InUse, Use::Free},
        {"RootAsDevRootOnAStackedDevice", -1, "", R"({"files": {)" + mountedRootFrom("/dev/root") + R"(,
             "/proc/self/mountinfo": "21 1 254:0 / / rw - ext4 /dev/root rw\n", "/sys/block/dm-0/dev": "254:0\n"},
             "links": {"/sys/block/sda/sda1/holders/dm-0": "../../../dm-0"}})",
         kDrive1, Use::InUse, Use::InUse},
        {"RootAsDevRootOnAFileSystemWithoutADevice", -1, "", R"({"files": {)" + mountedRootFrom("/dev/root") + R"(,
             "/proc/self/mountinfo": "20 1 0:20 / /proc rw - proc proc rw\n21 1 0:1 / / rw - overlay overlay rw\n"}})",
         kDrive3, Use::Free, Use::Free},
    };
    rows.insert(rows.end(), others.begin(), others.end());
    return rows;
}

class AVolumeInUse : public testing::TestWithParam<Host> {
protected:
    /// Runs the script on the host, whose controller the change may alter first; yields the controller as it is left.
    static json controllerAfter(
        const std::string& statements, Outcome& outcome, const std::function<void(json&)>& change = [](json&) {})
    {
        const Host& host = GetParam();
        json machine = json::parse(example("configured.json"));
        json& drives = machine["controllers"][0]["logicalDrives"];
        for (json& drive : drives) {
            drive["partitions"] = json::parse(R"([{"number": 1, "start": 2048, "sectors": 1000000}])");
            drive["data"] = "files of logical drive " + std::to_string(drive["number"].get<int>());
        }
        if (host.mountedDrive >= 0)
            drives[host.mountedDrive]["partitions"][0]["mountPoint"] = host.mountPoint;
        machine["host"] = json::parse(host.host);
        change(machine["controllers"][0]);

        CommandRunner tool(machine.dump());
        outcome = tool.apply(script(statements));
        return tool.machine()["controllers"][0];
    }

    /// Runs the script on the host; yields how many logical drives are left.
    static std::size_t logicalDrivesAfter(const std::string& statements, Outcome& outcome)
    {
        return controllerAfter(statements, outcome).value("logicalDrives", json::array()).size();
    }
};

TEST_P(AVolumeInUse, IsNotClearedUnlessForced)
{
    Outcome outcome;
    const std::size_t left = logicalDrivesAfter(kConfigure + "ClearConfigurationWithDataLoss= Yes", outcome);
    switch (GetParam().controllerUse) {
    case Use::Free:
        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_EQ(left, 0U);
        break;
    case Use::InUse:
        EXPECT_EQ(outcome.status, statusOf(3002)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("HAS MOUNTED VOLUMES"));
        EXPECT_EQ(left, 3U);
        break;
    case Use::Unknown:
        EXPECT_EQ(outcome.status, statusOf(3002)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("MOUNT TABLES UNREADABLE"));
        EXPECT_THAT(outcome.errors, HasSubstr("/etc/mtab, /proc/self/mounts"));
        EXPECT_EQ(left, 3U);
        break;
    }

    EXPECT_EQ(logicalDrivesAfter(kConfigure + "ClearConfigurationWithDataLoss= Force", outcome), 0U);
    EXPECT_TRUE(outcome.isClean()) << outcome;
}

TEST_P(AVolumeInUse, IsNotDeleted)
{
    Outcome outcome;
    const std::size_t left = logicalDrivesAfter(
        "Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= " + GetParam().deleted + " / Size= 0",
        outcome);
    if (GetParam().deletedUse == Use::Free) {
        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_EQ(left, 2U);
        return;
    }
    EXPECT_EQ(outcome.status, statusOf(3036)) << outcome;
    EXPECT_THAT(outcome.errors,
                HasSubstr(GetParam().deletedUse == Use::InUse ? "IN USE BY OS" : "could not be read, so whether"));
    EXPECT_EQ(left, 3U);
}

/// A shrink cuts off what lies at the end of a logical drive, its partition here, and so spares one in use as a
/// deletion does.
TEST_P(AVolumeInUse, IsNotShrunk)
{
    const Host& host = GetParam();
    const std::size_t index = host.deleted == kDrive1 ? 0 : 2;
    Outcome outcome;
    const json before = controllerAfter("Action= Configure / Method= Custom / Controller= Slot 1", outcome);
    const json after = controllerAfter(
        "Action= Reconfigure / Method= Custom / Controller= Slot 1 / Array= " + host.deleted + " / ShrinkSize= 100",
        outcome);
    const json& drive = after["logicalDrives"][index];
    if (host.deletedUse == Use::Free) {
        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_LT(drive["blocks"], before["logicalDrives"][index]["blocks"]);
        return;
    }
    EXPECT_EQ(outcome.status, statusOf(2841)) << outcome;
    EXPECT_THAT(outcome.errors,
                HasSubstr(host.deletedUse == Use::InUse ? "HAS MOUNTED VOLUMES" : "could not be read, so whether"));
    EXPECT_EQ(drive["blocks"], before["logicalDrives"][index]["blocks"]);
    EXPECT_EQ(drive.value("data", ""), "files of logical drive " + std::to_string(index + 1));
}

/// Encoding that destroys the data and an instant secure erase take what a logical drive holds as a deletion does.
TEST_P(AVolumeInUse, KeepsWhatItHoldsWhereEncodingOrAnEraseWouldDestroyIt)
{
    const Host& host = GetParam();
    const std::size_t index = host.deleted == kDrive1 ? 0 : 2;
    const auto encryption = [](bool encrypted) {
        return [encrypted](json& controller) {
            controller["encryption"] = {{"enabled", true},
                                        {"standalone", true},
                                        {"mixedVolumes", true},
                                        {"officerPassword", "Off1cer!pw"},
                                        {"localKey", "MasterKey-01"}};
            for (json& drive : controller["logicalDrives"])
                drive["encryption"] = {{"encrypted", encrypted}};
        };
    };
    const std::string login = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / EncryptionUser= Crypto / "
                              "EncryptionPassword= Off1cer!pw / Array= ";
    struct Change {
        std::string statements;
        bool encrypted;
        int code;
        std::string inUse;
    };
    std::vector<Change> changes = {
        {login + host.deleted + " / Encode= DestroyData", false, 3063, "HAS MOUNTED VOLUMES"},
        {login + host.deleted + " / InstantSecureErase= Yes", true, 3064, "IN USE BY OS"},
    };
    // Array A holds logical drive 1 alone, so the array is in use exactly where the drive is.
    if (host.deleted == kDrive1)
        changes.push_back({login + "A / EncryptionEncodeArray= DestroyData", false, 3063, "HAS MOUNTED VOLUMES"});

    for (const Change& change : changes) {
        SCOPED_TRACE(change.statements);
        Outcome outcome;
        const json drive =
            controllerAfter(change.statements, outcome, encryption(change.encrypted))["logicalDrives"][index];
        if (host.deletedUse == Use::Free) {
            EXPECT_TRUE(outcome.isClean()) << outcome;
            EXPECT_EQ(drive.value("data", ""), "");
            continue;
        }
        EXPECT_EQ(outcome.status, statusOf(change.code)) << outcome;
        EXPECT_THAT(outcome.errors,
                    HasSubstr(host.deletedUse == Use::InUse ? change.inUse : "could not be read, so whether"));
        EXPECT_EQ(drive.value("data", ""), "files of logical drive " + std::to_string(index + 1));
        EXPECT_EQ(drive.value("encryption", json::object()).value("encrypted", false), change.encrypted);
    }

    // What keeps the data is still done on a drive in use.
    Outcome outcome;
    const json drive = controllerAfter(login + host.deleted + " / Encode= PreserveData", outcome,
                                       encryption(false))["logicalDrives"][index];
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_EQ(drive.value("data", ""), "files of logical drive " + std::to_string(index + 1));
    EXPECT_TRUE(drive.value("encryption", json::object()).value("encrypted", false));
}

INSTANTIATE_TEST_SUITE_P(Hosts, AVolumeInUse, testing::ValuesIn(hosts()), testing::PrintToStringParamName());

} // namespace
