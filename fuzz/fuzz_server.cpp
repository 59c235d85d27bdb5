#include "fuzz/fuzz_server.h"

#include "interface/vocabulary.h"
#include "operations/discovery/library_settings.h"
#include "os/cache/command_cache.h"
#include "os/catalogue/controller_mask.h"
#include "schema/capability_mask.h"
#include "schema/controller/bus_rescan.h"
#include "sim/file/machine_json.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Interface::Vocabulary;

namespace Fuzz {

namespace {

/// One of each kind, as few as cover them: a controller with two arrays, the second the SSD cache of the first, which
/// is rebuilding onto one of its drives, a spare, ports, enclosures, an expander, a tape, an external controller with a
/// remote volume; a controller of the aacraid driver with a volume on one drive; and plain adapters with SATA and NVMe
/// drives, and with SAS drives, one on a phy of the adapter and one behind an expander with an enclosure processor.
/// The enclosure processors are of each product that chooses reads of its own: one with records of its parts, an
/// expander card that keeps its chip's revision, the first of two enclosures that list their versions in the version
/// buffer or in the SES pages, a zoning backplane and one with configuration modes. The reserved areas of the array
/// drives are only as long as what the firmware keeps in them, so that their dump stays short.
constexpr char kControllers[] = R"(
    {"slot": 1, "mixedMode": true, "debugLog": "4C4F4700000A",
     "ports": [{"name": "1I", "mode": 0, "pendingMode": 1}, {"name": "1E"}],
     "enclosures": [{"port": "1I", "box": 1}, {"port": "1E", "box": 1, "fans": "0006", "powerSupplies": "03"}],
     "drives": [
       {"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "reservedBlocks": 48}, {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200, "reservedBlocks": 48},
       {"port": "1I", "box": 1, "bay": 3, "blocks": 2099200, "reservedBlocks": 48},
       {"port": "1E", "box": 1, "bay": 1, "blocks": 2099200, "reservedBlocks": 48, "interface": "SATASSD",
        "statistics": {"sinceFactory": "2A"}, "errorLog": "0128000003001100000000000000000000000000"},
       {"kind": "expander", "port": "1E", "box": 1}, {"kind": "sep", "port": "1E", "box": 1, "model": "VX ENCLOSURE D3",
        "partRecords": {"ioModule": "8E0400494F4D318F050020504E31208D07003D040042534E31842000123404030201A1A2A3A4A5A646414E204641494C45440000000000000000000022400078900300534B5591030053504E78",
                        "backplane": "8E030042503178"}},
       {"kind": "tape", "port": "1E", "box": 1, "bay": 2, "serial": "TAPE1"},
       {"kind": "externalController", "port": "1E", "box": 2},
       {"kind": "sep", "port": "1E", "box": 3, "model": "ORX70",
        "components": {"versions": [["3.00"], ["1.10"], [], [], [], [], ["1.20", "1.22"]]}},
       {"kind": "sep", "port": "1E", "box": 3, "model": "VX EXPANDER 6G", "components": {"asicRevision": 2}},
       {"kind": "sep", "port": "1E", "box": 4, "model": "RELVANO_EXTERNAL", "firmware": "2.10",
        "elements": {"versions": [[], [], [], ["1.20", "1.22"], ["2.00"], [], ["3.10"]]}},
       {"kind": "sep", "port": "1E", "box": 4, "model": "ZONEPLANE.1", "firmware": "3.10"},
       {"kind": "sep", "port": "1E", "box": 4, "model": "VIRMOTH", "firmware": "2.00", "configurationMode": {"current": 1}}],
     "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "spareDrives": [2],
                        "status": 5, "progress": {"blocksLeft": 1000, "replacementDrives": [1]},
                        "partitions": [{"number": 1, "start": 2048, "sectors": 4096, "mountPoint": "/srv"}]},
                       {"number": 2, "raid": "0", "dataDrives": [3], "config": {"property": 4}, "ssdCache": {"primary": 1}}],
     "remoteVolumes": [{"number": 3}]},
    {"slot": 2, "driver": "aacraid",
     "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "reservedBlocks": 48}],
     "logicalDrives": [{"number": 1, "raid": "0", "dataDrives": [0]}]})";

/// The controllers that only the reads meet, as a discovery of them would cost every input of a discovery more than
/// they add, and as few as cover what decides a read: one of each firmware family that a read treats in a way of its
/// own, the first of the group that shares its features, one whose monitoring is read otherwise, one whose adapter type
/// differs, which is in HBA mode with a drive as well, and one of the other family whose drives sanitize themselves.
/// That one has the features that are off by default on and the sanitize of the controller off, the first version of
/// SSD caching, the predictive spare rebuild and encryption, with an encrypted volume with volatile keys on encrypted
/// SAS and SATA drives, and room for more drives than a logical drive's fixed pairing holds. The first of the group
/// erases an unassigned drive larger than 2 TiB and a logical drive, whose progress only such a controller reads; and
/// a model of the family whose firmware 2.04 was withdrawn runs that version. Last come two models that a read knows by
/// name: one that must not be configured until it encrypts, which does not, and one that tells where on its system
/// board a drive sits, with a drive in each of the two bays that it names. The first of those is a SATA disk without
/// the vendor's workload log, whose work is read from its device statistics, in an encrypted logical drive on the I/O
/// bypass path, which that controller cannot encrypt: the drive's read warns of it. None has more drives than that,
/// which would only add reads that the first controller has.
///
/// Their firmware also tells of what only some hardware or some state shows, each where it hides nothing else of the
/// read: the first of the group has the base and the cache module of its group, which holds dirty data for its logical
/// drive; the second a flash-backed cache module, installed and degraded to its failsafe speed, which would hide the
/// dirty data; the one whose monitoring is read otherwise delays its surface scans in its own way and runs its arrays
/// without cache memory, in a form of that mode that the tool does not support and refusing an expander; and the one
/// whose drives sanitize themselves caches writes without a charged battery, which its first version of SSD caching,
/// never writing back, makes no cause for a warning, and tells that its encryption returned to the factory state for
/// that mode.
constexpr char kControllersOfTheReads[] = R"(
    {"slot": 3, "model": "FELWICK", "features": {"merradoBase": true, "merradoCache": true}, "cache": {"holdsDirtyData": true},
     "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4400000000, "eraseWord": 5122},
                {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200, "reservedBlocks": 48}],
     "logicalDrives": [{"number": 1, "raid": "0", "dataDrives": [1], "eraseWord": 10242}]},
    {"slot": 4, "model": "MERRADO_AHCI", "features": {"flashBackedCache": true}, "cache": {"flags": 65537, "failsafeSpeed": true}},
    {"slot": 5, "model": "NESKOR", "features": {"surfaceDelay": false, "minimumMemoryRaid": true},
     "zeroMemoryRaid": {"running": true, "unsupported": true, "refuses": "expander"}},
    {"slot": 6, "model": "ISKARNE", "maxPhysicalDrives": 1024, "features": {"multiPath": true, "splitCache": true, "controllerSanitize": false},
     "ssdCachingVersion": 1, "parameters": {"driveConfigurationFlags": 128},
     "cache": {"configurationFlags": 2, "unchargedBatteries": 1},
     "encryption": {"enabled": true, "standalone": true, "mixedVolumes": true, "localKey": "L0calKey!fuzz", "factoryResetReason": 4},
     "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "reservedBlocks": 48, "encryption": {"encrypted": true}},
                {"port": "1I", "box": 1, "bay": 2, "blocks": 2099200, "reservedBlocks": 48, "interface": "SATASSD",
                 "encryption": {"encrypted": true}}],
     "logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "encryption": {"encrypted": true, "volatileKeys": true}}]},
    {"slot": 7, "model": "BRELLOK_1000_16E", "hbaMode": true,
     "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 2099200, "reservedBlocks": 48}]},
    {"slot": 8, "model": "QUELMAR", "firmware": "2.04"},
    {"slot": 9, "model": "BEXOLA"},
    {"slot": 10, "model": "SIBBLET", "features": {"encryptedIoBypass": false},
     "encryption": {"enabled": true, "standalone": true},
     "drives": [{"port": "1I", "box": 0, "bay": 6, "blocks": 2099200, "reservedBlocks": 48, "interface": "SATA",
                 "deviceStatistics": true, "encryption": {"encrypted": true}},
                {"port": "1I", "box": 0, "bay": 7, "blocks": 2099200, "reservedBlocks": 48}],
     "logicalDrives": [{"number": 1, "raid": "0", "dataDrives": [0], "config": {"unitFlags": 8},
                        "encryption": {"encrypted": true}}]})";

/// A board that the controller catalogue lacks, on a PCI bus after all others, so that it is discovered last and the
/// answers of the others keep their numbers. Its firmware answers as any other, and the library takes it for an array
/// controller of the generic name only while generic controllers are supported; else it is a plain host bus adapter.
/// Without drives, as what it would read of them the first controller reads already.
constexpr char kControllerOfNoModel[] = R"(
    {"slot": 9, "pciBus": 16, "pciSubsystemId": "7658EEEE"})";

constexpr char kAdapters[] = R"(
    {"drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 4000, "interface": "SASSSD", "serial": "SAS1"},
                {"kind": "expander", "port": "1E", "box": 1}, {"kind": "sep", "port": "1E", "box": 1},
                {"port": "1E", "box": 1, "bay": 1, "blocks": 4000, "serial": "SAS2"}]},
    {"driver": "nvme", "drives": [{"interface": "NVME", "blocks": 8000, "serial": "NVME1"}]},
    {"driver": "ahci", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 6000, "interface": "SATA", "serial": "ATA1"}]})";

/// Only a solid-state drive of a plain adapter offers its health logs, and one on SATA reads them otherwise.
constexpr char kAdaptersOfTheReads[] = R"(
    {"driver": "ahci", "drives": [{"port": "1I", "box": 1, "bay": 1, "blocks": 6000, "interface": "SATASSD", "serial": "ATA2"}]})";

constexpr std::size_t kLongestNumber = 8;

std::uint64_t numberOf(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t number = 0;
    for (std::size_t index = std::min(bytes.size(), kLongestNumber); index-- > 0;)
        number = number << 8U | bytes[index];
    return number;
}

void patchData(const Patch& patch, Sim::Request& request)
{
    const std::size_t size = request.data.size();
    const std::size_t offset = patch.offset % size;
    if (patch.bytes.empty()) {
        request.answered = std::min(request.answered, offset);
        return;
    }
    const std::size_t length = std::min(patch.bytes.size(), size - offset);
    std::copy_n(patch.bytes.begin(), length, request.data.begin() + static_cast<std::ptrdiff_t>(offset));
    request.answered = std::max(request.answered, offset + length);
}

bool isStale(const Patch& patch)
{
    return patch.part == Part::Nothing && patch.bytes.size() > 1 && patch.bytes[1] != 0;
}

constexpr std::uint8_t kIdentifyPhysicalDrive = 0x15;

/// The controller's identify of a physical drive: the library takes what the controller returned even when it failed
/// (a drive's interface and its sanitize support are read from it), so there a stale failure is one without data.
bool takesFailedData(const Sim::CommandRecord& command)
{
    return command.protocol == Sim::Protocol::Bmic && command.opcode == kIdentifyPhysicalDrive;
}

void fillWithMarker(Sim::ByteSpan buffer)
{
    for (std::size_t index = 0; index < buffer.size(); ++index)
        buffer[index] = static_cast<std::uint8_t>(kStaleMarker[index % kStaleMarker.size()]);
}

/// `mayBeStale`: false for a command whose failed data the library takes, and where the answer does not end so.
void failWithoutData(const Patch& patch, StaleFill fill, bool mayBeStale, Sim::Request& request, Sim::Outcome& outcome)
{
    const std::uint8_t status = patch.bytes.empty() ? Sim::kScsiGood : patch.bytes[0];
    // Whatever else the answer said of how it ended goes: a sense that says the command did well, as the registers of
    // an ATA pass-through do, or a count or return code of an earlier patch would turn the failure back into success.
    outcome = status == Sim::kScsiGood || status == Sim::kScsiCheckCondition
                  ? Sim::failed(Sim::kHardwareError, "failed without data")
                  : Sim::failedWithStatus(status);
    request.answered = 0;
    outcome.transferred = 0;
    if (!isStale(patch) || !mayBeStale)
        return;
    // As a transfer that failed part of the way: a transport that copies only what was moved hands the stale bytes on
    // too. The count is the same whichever the fill, so that only the bytes differ.
    outcome.transferred = request.data.size();
    if (fill == StaleFill::Marker) {
        fillWithMarker(request.data);
        request.answered = request.data.size(); // So that the bus leaves the stale bytes where they are.
    }
}

void apply(const Patch& patch, StaleFill fill, bool mayBeStale, Sim::Request& request, Sim::Outcome& outcome)
{
    const std::uint64_t number = numberOf(patch.bytes);
    switch (patch.part) {
    case Part::Data:
        patchData(patch, request);
        break;
    case Part::Status:
        outcome.scsiStatus = static_cast<std::uint8_t>(number);
        outcome.verdict = outcome.scsiStatus == Sim::kScsiGood ? Sim::Verdict::Ok : Sim::Verdict::Failed;
        break;
    case Part::Sense:
        outcome.sense = patch.bytes;
        break;
    case Part::SenseLength:
        outcome.senseLength = number;
        break;
    case Part::Transferred:
        outcome.transferred = number;
        break;
    case Part::ReturnCode:
        outcome.returnCode = static_cast<std::uint32_t>(number);
        break;
    case Part::Nothing:
        failWithoutData(patch, fill, mayBeStale, request, outcome);
        break;
    }
}

Sim::Machine machineWith(const std::string& controllers, const std::string& adapters)
{
    const std::string text = R"({"controllers": [)" + controllers + R"(], "adapters": [)" + adapters + "]}";
    std::string fault;
    std::optional<Sim::Machine> parsed = Sim::parseMachine(text, fault);
    if (!parsed || Sim::completeMachine(*parsed))
        std::abort();
    parsed->elapsedMicroseconds = 0;
    return std::move(*parsed);
}

} // namespace

Part partAt(std::size_t place)
{
    if (place < kFirstOutcomePlace)
        return Part::Data;
    return static_cast<Part>(1 + (place - kFirstOutcomePlace) % kOutcomeParts);
}

std::vector<EncodedPatch> encodedPatchesFrom(std::span<const std::uint8_t> input)
{
    std::vector<EncodedPatch> patches;
    while (input.size() >= kPatchHeaderSize) {
        EncodedPatch& patch = patches.emplace_back();
        patch.skip = input[0];
        patch.place = static_cast<std::uint16_t>(input[1] | input[2] << 8U);
        const std::size_t length = input[3];
        input = input.subspan(kPatchHeaderSize);
        if (length > input.size()) {
            patches.pop_back();
            break;
        }
        patch.payload = input.first(length);
        input = input.subspan(length);
    }
    return patches;
}

Patches patchesFrom(std::span<const std::uint8_t> input)
{
    Patches patches;
    unsigned answer = 1;
    for (const EncodedPatch& encoded : encodedPatchesFrom(input)) {
        answer += encoded.skip;
        patches[answer].push_back({.part = partAt(encoded.place),
                                   .offset = encoded.place,
                                   .bytes = {encoded.payload.begin(), encoded.payload.end()}});
    }
    return patches;
}

bool countsAsAnswer(const Sim::Request& request)
{
    return request.direction == Sim::Direction::In && !request.data.empty();
}

std::shared_ptr<const StaleAnswers> patchAnswers(Sim::Server& server, const Patches& patches, StaleFill fill)
{
    auto answers = std::make_shared<unsigned>(0);
    auto stale = std::make_shared<StaleAnswers>();
    // The filter sees each command as it arrives, before its answer comes to be patched.
    auto mayBeStale = std::make_shared<bool>(true);
    const Sim::CommandFilter arriving{.where = [mayBeStale](const Sim::CommandRecord& command) {
        *mayBeStale = !takesFailedData(command);
        return true;
    }};
    server.inject(
        {.filter = arriving,
         .afterwards = [&patches, fill, answers, stale, mayBeStale](Sim::Request& request, Sim::Outcome& outcome) {
             if (!countsAsAnswer(request))
                 return;
             const auto patched = patches.find(++*answers);
             if (patched == patches.end())
                 return;
             // Only a failure that ends the answer leaves stale bytes: one that a later patch of the answer turns
             // into something else would hand them on as an answer over one fill and not the other.
             const bool endsStale = *mayBeStale && isStale(patched->second.back());
             for (const Patch& patch : patched->second)
                 apply(patch, fill, endsStale, request, outcome);
             if (endsStale)
                 stale->push_back(*answers);
         }});
    return stale;
}

void DiscoverySettings::apply() const
{
    if (m_bits & kCommandCache) {
        setCommandCacheEnabled(true);
        setDefaultCacheFlag(true); // Each controller takes part as discovery enters it.
    }
    if (const std::uint8_t models = m_bits & kNoModel) {
        Core::SysMod::ControllerMask& mask = Core::SysMod::allowedControllerMask();
        mask.type = models == kOnlyTheNamedModel     ? ATTR_VALUE_MASK_TYPE_ENABLED
                    : models == kAllButTheNamedModel ? ATTR_VALUE_MASK_TYPE_DISABLED
                                                     : "";
        mask.names = {ATTR_VALUE_CONTROLLER_NAME_Q603}; // That of the first controllers of the fuzz server.
    }
    if (m_bits & kGenericControllers)
        Core::SysMod::allowedControllerMask().genericControllerSupport = true;
    if (m_bits & kNoRescanBeforeDiscovery)
        Schema::busRescanSwitches().beforeDiscovery = false;
    using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
    const Mask atStart;
    Mask& mask = Schema::capabilityMask();
    for (const Operations::CapabilityMaskSwitch& maskSwitch : Operations::capabilityMaskSwitches()) {
        const bool on = atStart.*maskSwitch.member;
        if (m_bits & (on ? kSwitchesOnAtStartOff : kSwitchesOffAtStartOn))
            mask.*maskSwitch.member = !on;
    }
}

Sim::Machine fuzzMachine()
{
    return machineWith(std::string(kControllers) + ',' + kControllerOfNoModel, kAdapters);
}

Sim::Machine fuzzReadsMachine()
{
    return machineWith(std::string(kControllers) + ',' + kControllersOfTheReads,
                       std::string(kAdapters) + ',' + kAdaptersOfTheReads);
}

std::string lockPrefix()
{
    return "fuzz." + std::to_string(::getpid()) + '.';
}

} // namespace Fuzz
