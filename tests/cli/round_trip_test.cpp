// A capture that ends with 0 builds the same on a blank twin of the machine: applied there, it ends with 0, and a
// capture of the twin is the same but for the documented differences (the date, the identifiers, sizes cut to whole
// cylinders and the free space that this leaves). A capture that cannot ends with an error that says why. The machines
// and scripts are random, from a fixed list of seeds: servers of disks and SSDs together or of SSDs alone, custom
// scripts with the cache and the SSD bypass path chosen per logical drive and SSD caching volumes, Method= Auto, and
// controllers that encrypt, with a plaintext logical drive or none.
// Each seed holds both forms of the capture of what its script builds to the rule, of what is left once one of its
// logical drives is deleted, and of what the script leaves where one of its writes fails or the run is interrupted
// after it.

#include "tests/cli/apply_fixture.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

using namespace Testing;
using testing::ElementsAreArray;

namespace {

/// A size that a trip leaves alone: whole cylinders of 32 sectors and 255 heads.
constexpr int kStableSizeMiB = 255;
constexpr std::uint64_t kReservedBlocks = 2048;
constexpr std::uint64_t kBlocksPerMiB = 2048;

constexpr const char* kInterfaces[] = {"SAS", "SATA", "SASSSD", "SATASSD"};
constexpr const char* kDisks[] = {"SAS", "SATA"};
constexpr const char* kSolidStates[] = {"SASSSD", "SATASSD"};
constexpr std::uint64_t kDriveBlocks[] = {585937500, 1172123568, 468862128};
constexpr const char* kPorts[] = {"1I", "2I", "3I"};
constexpr int kBaysPerBox = 8;

/// A level that a script can ask for, and the drives that it takes.
struct Level {
    const char* raid;
    int leastDrives;
    int mostDrives;
    int driveMultiple; ///< Of drives, or of drives per parity group.
    int lostPerGroup;  ///< Drives' worth of space that redundancy takes from each group.
    bool isMirror;     ///< Half or a third of the drives hold data.
    bool takesGroups;  ///< Needs NumberOfParityGroups.
};

constexpr Level kLevels[] = {
    {"0", 1, 6, 1, 0, false, false},   {"1", 2, 2, 2, 0, true, false},   {"10", 4, 8, 2, 0, true, false},
    {"1ADM", 3, 3, 3, 0, true, false}, {"5", 3, 8, 1, 1, false, false},  {"6", 4, 8, 1, 2, false, false},
    {"50", 6, 9, 3, 1, false, true},   {"60", 8, 10, 4, 2, false, true},
};

constexpr const char* kPriorities[] = {"Low", "Medium", "High"};
constexpr const char* kSwitches[] = {"Enabled", "Disabled"};
constexpr const char* kSpareModes[] = {"Dedicated", "AutoReplace"};
constexpr const char* kLatencies[] = {"Disabled", "Low", "High"};
constexpr int kReadShares[] = {0, 10, 25, 50, 75, 100};
constexpr const char* kQueueDepths[] = {"2", "8", "32", "Auto"};
constexpr int kStripSizes[] = {16, 32, 64, 128, 256, 512};
constexpr const char* kWritePolicies[] = {"WriteBack", "WriteThrough"};

/// Whole cylinders, above the least size of an SSD cache, and what a logical drive that one serves has at least.
constexpr int kCacheMiB = 20400;
constexpr int kLeastCachedMiB = 4 * kCacheMiB;

/// Seeds from here make servers of SSDs alone; then Method= Auto on servers of disks and SSDs; then caching arrays;
/// then a first controller that encrypts, whose first logical drive is plaintext in odd seeds.
constexpr unsigned kAllSolidStateSeeds = 16;
constexpr unsigned kAutomaticSeeds = 24;
constexpr unsigned kCachingSeeds = 32;
constexpr unsigned kEncryptingSeeds = 40;

/// The time of the machines' clocks, in seconds since the epoch.
constexpr std::int64_t kClockSetAt = 1767607200;

struct Statement {
    std::string keyword;
    std::string value;
};

struct LogicalDriveSection {
    int number = 0;
    std::string size; ///< Empty where the script gives none.
    std::vector<Statement> statements;
    const char* keyword = "LogicalDrive";
};

struct ArraySection {
    std::string letter;
    std::vector<Statement> statements;
    std::vector<LogicalDriveSection> logicalDrives;
    const char* keyword = "Array";
    bool isSolidState = false;
};

/// What a seed asks for.
enum class Method { Custom, Auto };

struct ControllerSection {
    int slot = 0;
    std::string reference;
    std::vector<Statement> statements;
    std::vector<ArraySection> arrays;
};

/// What a seed makes: a blank machine and a script that configures it.
struct Trip {
    std::string machine;
    Method method = Method::Custom;
    std::vector<ControllerSection> controllers;

    /// Those of every logical drive, in the order of a capture: by slot, then in file order.
    std::vector<std::string> sizes() const
    {
        std::vector<const ControllerSection*> bySlot;
        for (const ControllerSection& controller : controllers)
            bySlot.push_back(&controller);
        std::ranges::sort(bySlot, {}, &ControllerSection::slot);
        std::vector<std::string> sizes;
        for (const ControllerSection* controller : bySlot) {
            for (const ArraySection& array : controller->arrays) {
                for (const LogicalDriveSection& logicalDrive : array.logicalDrives) {
                    if (!logicalDrive.size.empty())
                        sizes.push_back(logicalDrive.size);
                }
            }
        }
        return sizes;
    }
};

struct FreeDrive {
    std::string location;
    std::uint64_t blocks = 0;
};

/// Draws from a standard engine, whose sequence is the same everywhere (unlike that of the standard distributions).
class Dice {
public:
    explicit Dice(unsigned seed) : m_engine(seed) {}

    int below(int bound) { return static_cast<int>(m_engine() % static_cast<unsigned>(bound)); }
    int between(int least, int most) { return least + below(most - least + 1); }
    bool chance(int percent) { return below(100) < percent; }

    template <typename T, std::size_t N>
    const T& pick(const T (&choices)[N])
    {
        return choices[below(static_cast<int>(N))];
    }

    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }

private:
    std::mt19937 m_engine;
};

/// The free drives that can stand in for any of the members.
std::vector<FreeDrive> largeEnoughSpares(const std::vector<FreeDrive>& free, const std::vector<FreeDrive>& members)
{
    std::uint64_t largest = 0;
    for (const FreeDrive& member : members)
        largest = std::max(largest, member.blocks);
    std::vector<FreeDrive> spares;
    std::ranges::copy_if(free, std::back_inserter(spares),
                         [largest](const FreeDrive& drive) { return drive.blocks >= largest; });
    return spares;
}

std::string joined(const std::vector<FreeDrive>& drives)
{
    std::string text;
    for (const FreeDrive& drive : drives)
        text += (text.empty() ? "" : ", ") + drive.location;
    return text;
}

/// The MiB that a level leaves for logical drives on these drives.
std::uint64_t capacityMiB(const Level& level, const std::vector<FreeDrive>& drives, int groups)
{
    std::uint64_t smallest = drives.front().blocks;
    for (const FreeDrive& drive : drives)
        smallest = std::min(smallest, drive.blocks);
    const std::uint64_t perDrive = (smallest - kReservedBlocks) / kBlocksPerMiB;
    const auto count = static_cast<std::uint64_t>(drives.size());
    if (level.isMirror)
        return perDrive * count / static_cast<std::uint64_t>(level.driveMultiple);
    return perDrive * (count - static_cast<std::uint64_t>(level.lostPerGroup * groups));
}

class TripMaker {
public:
    /// The first array of the first controller takes a level by the seed, so that a run of eight seeds has every one.
    explicit TripMaker(unsigned seed)
        : m_dice(seed), m_seed(seed), m_isAllSolidState(seed >= kAllSolidStateSeeds && seed < kAutomaticSeeds),
          m_withCaching(seed >= kCachingSeeds && seed < kEncryptingSeeds), m_encrypts(seed >= kEncryptingSeeds),
          m_firstLevel(&kLevels[(seed + seed / std::size(kLevels)) % std::size(kLevels)]),
          m_firstDisk(m_isAllSolidState ? m_dice.pick(kSolidStates) : m_dice.pick(kDisks))
    {
        if (seed >= kAutomaticSeeds && seed < kCachingSeeds)
            m_trip.method = Method::Auto;
    }

    Trip make()
    {
        const int controllerCount = m_dice.between(1, 3);
        std::vector<int> slots = {1, 2, 3, 4, 5};
        m_dice.shuffle(slots);
        std::vector<nlohmann::json> controllers;
        for (int index = 0; index < controllerCount; ++index)
            controllers.push_back(controller(slots[static_cast<std::size_t>(index)], index));
        // The clock set, so that the original and its twin keep the same time, whenever each run starts.
        nlohmann::json machine = nlohmann::json::parse(serverOf(controllers));
        machine["host"]["time"] = kClockSetAt;
        m_trip.machine = machine.dump();
        return std::move(m_trip);
    }

private:
    nlohmann::json controller(int slot, int index)
    {
        nlohmann::json machine = {{"slot", slot}};
        // The seed's third bit sets the map layout of the first controller, so that the seeds cover both.
        const bool shortMaps = index == 0 ? (m_seed & 4) != 0 : m_dice.chance(50);
        if (shortMaps) {
            machine["maxLogicalDrives"] = 32;
            machine["maxPhysicalDrives"] = 128;
        }

        std::vector<const char*> interfaces;
        for (const char* interface : kInterfaces) {
            if (m_dice.chance(50) && (!m_isAllSolidState || isSolidState(interface)))
                interfaces.push_back(interface);
        }
        if (interfaces.empty())
            interfaces.push_back(m_isAllSolidState ? m_dice.pick(kSolidStates) : m_dice.pick(kInterfaces));
        // A cache of SSDs wants SSDs, and a logical drive of disks to serve.
        if (m_withCaching && std::ranges::none_of(interfaces, isSolidState))
            interfaces.push_back(m_dice.pick(kSolidStates));

        std::map<std::string, std::vector<FreeDrive>> free;
        const int driveCount =
            std::max(m_dice.between(m_withCaching ? 8 : 4, 12), index == 0 ? m_firstLevel->leastDrives : 0);
        for (int number = 0; number < driveCount; ++number) {
            const char* port = kPorts[number / kBaysPerBox];
            const int bay = number % kBaysPerBox + 1;
            const char* interface = interfaceOf(number, index, interfaces);
            const std::uint64_t blocks = m_dice.pick(kDriveBlocks);
            machine["drives"].push_back(
                {{"port", port}, {"box", 1}, {"bay", bay}, {"blocks", blocks}, {"interface", interface}});
            free[interface].push_back({std::string(port) + ":1:" + std::to_string(bay), blocks});
        }

        ControllerSection section{slot, "SLOT " + std::to_string(slot), controllerSettings(), {}};
        m_isEncrypting = m_encrypts && index == 0;
        if (m_isEncrypting) {
            machine["encryption"] = {{"enabled", true},
                                     {"standalone", true},
                                     {"mixedVolumes", true},
                                     {"localKey", "MasterKey-01"},
                                     {"officerPassword", "Off1cer!pw"}};
            section.statements.insert(section.statements.begin(),
                                      {{"EncryptionUser", "Crypto"}, {"EncryptionPassword", "Off1cer!pw"}});
        }
        for (auto& [interface, drives] : free)
            m_dice.shuffle(drives);
        while (section.arrays.empty() || m_dice.chance(50)) {
            std::optional<ArraySection> array = nextArray(free, section.arrays.size());
            if (!array)
                break;
            section.arrays.push_back(std::move(*array));
        }
        if (m_withCaching)
            addCachingArray(free, section.arrays);
        m_trip.controllers.push_back(std::move(section));
        m_nextLogicalDrive = 1;
        return machine;
    }

    /// The first drives of the first controller are for the level that the seed picks, and the first drive of any
    /// controller is a disk, for a logical drive that the controller's cache serves (unless the server has none).
    const char* interfaceOf(int number, int index, const std::vector<const char*>& interfaces)
    {
        if (index == 0 && number < m_firstLevel->leastDrives)
            return m_firstDisk;
        if (number == 0)
            return m_isAllSolidState ? m_dice.pick(kSolidStates) : m_dice.pick(kDisks);
        return interfaces[static_cast<std::size_t>(m_dice.below(static_cast<int>(interfaces.size())))];
    }

    std::vector<Statement> controllerSettings()
    {
        std::vector<Statement> statements;
        if (m_dice.chance(50))
            statements.push_back({"RebuildPriority", m_dice.pick(kPriorities)});
        if (m_dice.chance(50))
            statements.push_back({"ExpandPriority", m_dice.pick(kPriorities)});
        if (m_dice.chance(30)) {
            statements.push_back({"SurfaceScanMode", "High"});
            statements.push_back({"ParallelSurfaceScanCount", std::to_string(m_dice.between(1, 2))});
        } else if (m_dice.chance(50)) {
            statements.push_back({"SurfaceScanDelay", std::to_string(m_dice.between(1, 30))});
        }
        if (m_dice.chance(30))
            statements.push_back({"Latency", m_dice.pick(kLatencies)});
        if (m_dice.chance(30))
            statements.push_back({"MNPDelay", std::to_string(m_dice.between(0, 1440))});
        // Without a volume that the cache serves, the controller takes no cache setting; and while SSDs cache a
        // logical drive, it keeps its cache split and its cache without a battery.
        const bool takesCacheSettings = !m_isAllSolidState && !m_withCaching;
        if (m_dice.chance(30) && takesCacheSettings)
            statements.push_back({"NoBatteryWriteCache", m_dice.pick(kSwitches)});
        if (m_dice.chance(50))
            statements.push_back({"DriveWriteCache", m_dice.pick(kSwitches)});
        if (m_dice.chance(50) && takesCacheSettings) {
            const int readShare = m_dice.pick(kReadShares);
            statements.push_back({"ReadCache", std::to_string(readShare)});
            statements.push_back({"WriteCache", std::to_string(100 - readShare)});
        }
        if (m_dice.chance(30))
            statements.push_back({"QueueDepth", m_dice.pick(kQueueDepths)});
        if (m_dice.chance(30))
            statements.push_back({"ElevatorSortEnable", m_dice.pick(kSwitches)});
        if (m_dice.chance(30))
            statements.push_back({"PredictiveSpareActivation", m_dice.pick(kSwitches)});
        return statements;
    }

    /// An array on free drives of one interface, or none when too few are left.
    std::optional<ArraySection> nextArray(std::map<std::string, std::vector<FreeDrive>>& free, std::size_t index)
    {
        const Level* wanted = std::exchange(m_firstLevel, nullptr);
        std::vector<std::string> candidates;
        if (wanted)
            candidates.push_back(m_firstDisk);
        for (const auto& [interface, drives] : free) {
            if (!wanted && !drives.empty() && (index > 0 || m_isAllSolidState || !isSolidState(interface)))
                candidates.push_back(interface);
        }
        if (candidates.empty())
            return std::nullopt;
        const std::string& interface =
            candidates[static_cast<std::size_t>(m_dice.below(static_cast<int>(candidates.size())))];
        std::vector<FreeDrive>& drives = free[interface];
        const int available = static_cast<int>(drives.size());
        const bool isSolidStateArray = isSolidState(interface);

        std::vector<const Level*> fitting;
        for (const Level& level : kLevels) {
            if (level.leastDrives <= available)
                fitting.push_back(&level);
        }
        const Level& level =
            wanted ? *wanted : *fitting[static_cast<std::size_t>(m_dice.below(static_cast<int>(fitting.size())))];
        int count = m_dice.between(level.leastDrives, std::min(level.mostDrives, available));
        count -= count % level.driveMultiple;
        const int groups = level.takesGroups ? count / level.driveMultiple : 1;

        ArraySection array{std::string(1, static_cast<char>('A' + index)), {}, {}};
        array.isSolidState = isSolidStateArray;
        const std::vector<FreeDrive> members(drives.begin(), drives.begin() + count);
        drives.erase(drives.begin(), drives.begin() + count);
        array.statements.push_back({"Drive", joined(members)});
        // An SSD array takes the bypass path unless it says otherwise.
        if (isSolidStateArray && m_dice.chance(60))
            array.statements.push_back({"SSDFendrel", m_dice.pick(kSwitches)});
        const bool redundant = std::string_view(level.raid) != "0";
        if (redundant && m_dice.chance(50)) {
            std::vector<FreeDrive> spares = largeEnoughSpares(drives, members);
            if (!spares.empty()) {
                spares.resize(
                    static_cast<std::size_t>(m_dice.between(1, std::min(2, static_cast<int>(spares.size())))));
                array.statements.push_back({"OnlineSpare", joined(spares)});
                std::erase_if(drives, [&spares](const FreeDrive& drive) {
                    return std::ranges::any_of(
                        spares, [&drive](const FreeDrive& spare) { return spare.location == drive.location; });
                });
                if (m_dice.chance(50))
                    array.statements.push_back({"OnlineSpareMode", m_dice.pick(kSpareModes)});
            }
        }

        const int logicalDriveCount = m_dice.between(1, 2);
        const auto share = static_cast<int>(capacityMiB(level, members, groups) * 7 / 10 / kStableSizeMiB /
                                            static_cast<std::uint64_t>(logicalDriveCount));
        for (int made = 0; made < logicalDriveCount; ++made) {
            const std::string size = std::to_string(kStableSizeMiB * m_dice.between(1, std::max(1, share)));
            LogicalDriveSection logicalDrive{m_nextLogicalDrive++, size, {}};
            logicalDrive.statements.push_back({"RAID", level.raid});
            if (level.takesGroups)
                logicalDrive.statements.push_back({"NumberOfParityGroups", std::to_string(groups)});
            logicalDrive.statements.push_back({"Size", size});
            logicalDrive.statements.push_back({"Sectors", "32"});
            if (m_dice.chance(70))
                logicalDrive.statements.push_back({"StripSize", std::to_string(m_dice.pick(kStripSizes))});
            // The first logical drive of a controller keeps its cache, so that the cache ratio can be set.
            if ((index > 0 || made > 0) && m_dice.chance(50))
                logicalDrive.statements.push_back({"Caching", m_dice.pick(kSwitches)});
            if (m_isEncrypting && logicalDrive.number == 1 && (m_seed & 1) != 0)
                logicalDrive.statements.push_back({"PlainText", "Yes"});
            array.logicalDrives.push_back(std::move(logicalDrive));
        }
        return array;
    }

    /// A caching array of two free SSDs, for the largest logical drive of disks where one is large enough.
    void addCachingArray(std::map<std::string, std::vector<FreeDrive>>& free, std::vector<ArraySection>& arrays)
    {
        const LogicalDriveSection* cached = nullptr;
        for (const ArraySection& array : arrays) {
            for (const LogicalDriveSection& drive : array.logicalDrives) {
                if (!array.isSolidState && std::stoi(drive.size) >= kLeastCachedMiB &&
                    (!cached || std::stoi(drive.size) > std::stoi(cached->size)))
                    cached = &drive;
            }
        }
        const auto ssds = std::ranges::find_if(
            free, [](const auto& drives) { return isSolidState(drives.first) && drives.second.size() >= 2; });
        if (!cached || ssds == free.end())
            return;

        std::vector<FreeDrive>& drives = ssds->second;
        const bool isMirror = m_dice.chance(50);
        const std::vector<FreeDrive> members(drives.begin(), drives.begin() + (isMirror ? 2 : 1));
        drives.erase(drives.begin(), drives.begin() + static_cast<std::ptrdiff_t>(members.size()));

        ArraySection array{std::string(1, static_cast<char>('A' + arrays.size())), {{"Drive", joined(members)}}, {}};
        array.keyword = "CachingArray";
        array.isSolidState = true;
        const std::string size = std::to_string(kCacheMiB);
        LogicalDriveSection cache{m_nextLogicalDrive++, size, {}, "CachingLogicalDrive"};
        cache.statements = {
            {"CachedLogicalDrive", std::to_string(cached->number)}, {"RAID", isMirror ? "1" : "0"}, {"Size", size}};
        if (m_dice.chance(50))
            cache.statements.push_back({"CacheWritePolicy", m_dice.pick(kWritePolicies)});
        array.logicalDrives.push_back(std::move(cache));
        arrays.push_back(std::move(array));
    }

    static bool isSolidState(std::string_view interface) { return interface.ends_with("SSD"); }

    Dice m_dice;
    unsigned m_seed;
    bool m_isAllSolidState;
    bool m_withCaching;
    bool m_encrypts;
    bool m_isEncrypting = false; ///< The controller being made encrypts.
    const Level* m_firstLevel;
    const char* m_firstDisk;
    Trip m_trip;
    int m_nextLogicalDrive = 1;
};

std::string iniScript(const Trip& trip)
{
    std::ostringstream text;
    if (trip.method == Method::Auto) {
        text << "Action= Configure\nMethod= Auto\nController= All\n";
        return text.str();
    }
    const std::vector<ControllerSection>& controllers = trip.controllers;
    text << "Action= Configure\nMethod= Custom\n";
    const auto write = [&text](const std::vector<Statement>& statements) {
        for (const Statement& statement : statements)
            text << statement.keyword << "= " << statement.value << "\n";
    };
    for (const ControllerSection& controller : controllers) {
        text << "\nController= " << controller.reference << "\n";
        write(controller.statements);
        for (const ArraySection& array : controller.arrays) {
            text << "\n" << array.keyword << "= " << array.letter << "\n";
            write(array.statements);
            for (const LogicalDriveSection& logicalDrive : array.logicalDrives) {
                text << logicalDrive.keyword << "= " << logicalDrive.number << "\n";
                write(logicalDrive.statements);
            }
        }
    }
    return text.str();
}

std::string xmlScript(const Trip& trip)
{
    std::ostringstream text;
    text << "<?xml version=\"1.0\"?>\n<Config.document>\n<Action>Configure</Action>\n";
    if (trip.method == Method::Auto) {
        text << "<Method>Auto</Method>\n<Controller ID=\"ALL\">\n</Controller>\n</Config.document>\n";
        return text.str();
    }
    const std::vector<ControllerSection>& controllers = trip.controllers;
    text << "<Method>Custom</Method>\n";
    const auto write = [&text](const std::vector<Statement>& statements, const std::string& indent) {
        for (const Statement& statement : statements)
            text << indent << "<" << statement.keyword << ">" << statement.value << "</" << statement.keyword << ">\n";
    };
    for (const ControllerSection& controller : controllers) {
        text << "<Controller ID=\"" << controller.reference << "\">\n";
        write(controller.statements, "\t");
        for (const ArraySection& array : controller.arrays) {
            text << "\t<" << array.keyword << " ID=\"" << array.letter << "\">\n";
            write(array.statements, "\t\t");
            for (const LogicalDriveSection& logicalDrive : array.logicalDrives) {
                text << "\t\t<" << logicalDrive.keyword << " ID=\"" << logicalDrive.number << "\">\n";
                write(logicalDrive.statements, "\t\t\t");
                text << "\t\t</" << logicalDrive.keyword << ">\n";
            }
            text << "\t</" << array.keyword << ">\n";
        }
        text << "</Controller>\n";
    }
    text << "</Config.document>\n";
    return text.str();
}

/// The sizes that the capture gives its logical drives, in file order.
std::vector<std::string> capturedSizes(const std::string& capture)
{
    std::vector<std::string> sizes;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        const std::string text = Trim(line);
        if (text.starts_with("Size= "))
            sizes.push_back(text.substr(6));
        else if (text.starts_with("<Size>"))
            sizes.push_back(text.substr(6, text.find('<', 6) - 6));
    }
    return sizes;
}

/// A capture without what a trip may change by the documented differences: the date, the identifiers, the exact sizes
/// and the free space that they leave. The sizes are kept apart, in MiB, to be held to a cut to whole cylinders.
struct Shape {
    std::string text;
    std::vector<std::uint64_t> sizes;
};

Shape shapeOf(const std::string& capture)
{
    Shape shape;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Date captured") != std::string::npos || line.find("VolumeUniqueID") != std::string::npos ||
            line.find("SizeBlocks") != std::string::npos || line.find("Free Space") != std::string::npos ||
            line.find("FreeSpaceKB") != std::string::npos)
            continue;
        const std::string text = Trim(line);
        if (text.starts_with("Size= ")) {
            shape.sizes.push_back(std::stoull(text.substr(6)));
            line = "Size=";
        } else if (text.starts_with("<Size>")) {
            shape.sizes.push_back(std::stoull(text.substr(6)));
            line = "<Size>";
        }
        shape.text += line + "\n";
    }
    return shape;
}

/// A script that deletes one logical drive of a custom trip, picked by the seed; empty where it has none that may go. A
/// controller that has SSD caching takes no deletion. A deletion of any but the last logical drive of a controller
/// leaves numbers that a blank controller does not give.
std::string deletionOf(const Trip& trip, unsigned seed)
{
    if (trip.method != Method::Custom)
        return {};
    struct Candidate {
        const ControllerSection* controller;
        const ArraySection* array;
        int number;
    };
    std::vector<Candidate> candidates;
    for (const ControllerSection& controller : trip.controllers) {
        const auto isCaching = [](const ArraySection& array) { return std::string_view(array.keyword) != "Array"; };
        if (std::ranges::any_of(controller.arrays, isCaching))
            continue;
        for (const ArraySection& array : controller.arrays) {
            for (const LogicalDriveSection& logicalDrive : array.logicalDrives)
                candidates.push_back({&controller, &array, logicalDrive.number});
        }
    }
    if (candidates.empty())
        return {};
    const Candidate& chosen = candidates[(seed * 104729U) % candidates.size()];
    return "Action= Reconfigure\nMethod= Custom\nController= " + chosen.controller->reference +
           "\nArray= " + chosen.array->letter + "\nLogicalDrive= " + std::to_string(chosen.number) + "\nSize= 0\n";
}

/// Of a controller without logical drives, whose settings an apply passes over.
constexpr int kSettingsSkipped = 4003;

/// In MiB: a cylinder of 255 heads and 63 sectors of 512 bytes, the largest that a logical drive has.
constexpr std::uint64_t kLargestCylinderMiB = 8;

/// Holds the capture of the machine in this file to the rule: where it ends with 0 without a warning, a blank twin
/// takes it with 0 and builds the same; where it does not, it says why.
void expectTheTwinBuildsIt(const std::string& machine, const std::string& blank, const std::string& fileName)
{
    SCOPED_TRACE(fileName);
    CommandRunner original(machine);
    const Outcome captured = original.run({"-c", fileName});
    if (captured.status != 0 || !captured.warningCodes().empty()) {
        EXPECT_THAT(captured.errors, testing::ContainsRegex("no script builds it again|could not be read|, and this "
                                                            "capture (fails|builds|makes|gives)"))
            << captured;
        return;
    }
    const std::string first = original.read(fileName);

    CommandRunner twin(blank);
    twin.write(fileName, first);
    const Outcome rebuilt = twin.run({"-i", fileName});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt << "\ncapture\n" << first;
    EXPECT_THAT(rebuilt.errorCodes(), testing::IsEmpty()) << rebuilt;
    EXPECT_THAT(rebuilt.warningCodes(), testing::Each(kSettingsSkipped)) << rebuilt << "\ncapture\n" << first;
    const Shape before = shapeOf(first);
    const Shape after = shapeOf(twin.capture(fileName));
    EXPECT_EQ(after.text, before.text);
    ASSERT_EQ(after.sizes.size(), before.sizes.size());
    for (std::size_t index = 0; index < before.sizes.size(); ++index) {
        EXPECT_LE(after.sizes[index], before.sizes[index]) << "logical drive " << index;
        EXPECT_LE(before.sizes[index] - after.sizes[index], kLargestCylinderMiB) << "logical drive " << index;
    }
}

/// -reset with each form of the capture on the server that it was taken from builds the same again.
void expectResetBuildsIt(const std::string& machine)
{
    for (const char* fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE(fileName);
        CommandRunner tool(machine);
        const std::string capture = tool.capture(fileName);
        tool.write(fileName, capture);
        const Outcome rebuilt = tool.run({"-i", fileName, "-reset"});
        ASSERT_EQ(rebuilt.status, 0) << rebuilt;
        EXPECT_EQ(shapeOf(tool.capture(fileName)).text, shapeOf(capture).text);
    }
}

// The least size of a logical drive, four cylinders of 32 sectors or two of 63, is no whole number of megabytes; and
// where an array holds no more than that, as on drives that small, the next whole megabyte does not fit. On drives of
// 4 KiB blocks the controller cuts two cylinders of 63 sectors to whole blocks, and asked for the least size again,
// makes that again.
TEST(RoundTrip, ALogicalDriveOfTheLeastSizeBuildsTheSameOnABlankTwin)
{
    nlohmann::json small = controllerWith();
    nlohmann::json smallOfLargeBlocks = controllerWith();
    for (const int drive : {0, 1}) {
        small["drives"][drive]["blocks"] = 40000;
        smallOfLargeBlocks["drives"][drive].update({{"blockSize", 4096}, {"blocks", 5000}, {"reservedBlocks", 256}});
    }
    nlohmann::json largeBlocks = controllerWith("{}", 3);
    for (nlohmann::json& drive : largeBlocks["drives"])
        drive.update({{"blockSize", 4096}, {"blocks", 131072000}, {"reservedBlocks", 256}});
    const std::string leastOfEach = "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / RAID= 0 / Array= B / Drive= 1I:1:2 / "
                                    "LogicalDrive= 2 / RAID= 0 / Sectors= 63";
    const std::pair<std::string, std::string> cases[] = {
        {example("blank.json"), "Array= A / Drive= 2I:1:1, 2I:1:2, 2I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 16 / "
                                "Sectors= 32 / LogicalDrive= 2 / RAID= 5 / Size= 16 / Sectors= 63"},
        {serverOf({small}), leastOfEach},
        {serverOf({smallOfLargeBlocks}), leastOfEach},
        {serverOf({largeBlocks}), "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / Size= 16 / "
                                  "Sectors= 32 / LogicalDrive= 2 / RAID= 5 / Size= 16 / Sectors= 63"},
    };
    for (const auto& [blank, statements] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner original(blank);
        const Outcome built = original.apply(script(kConfigure + statements));
        ASSERT_TRUE(built.isClean()) << built;
        const std::string capture = original.capture();
        ASSERT_THAT(capture, testing::HasSubstr("SizeBlocks= 32640\n"));
        ASSERT_THAT(capture, testing::HasSubstr("SizeBlocks= 32130\n"));

        for (const char* fileName : {"capture.ini", "capture.xml"})
            expectTheTwinBuildsIt(original.machineText(), blank, fileName);
        expectResetBuildsIt(original.machineText());
    }
}

// A controller without video-on-demand support keeps no queue depth, monitoring delay, repair policy or degraded
// optimisation, and one without a surface scan delay keeps none; a script that names one there is refused, so the
// capture of such a controller names none of them, and builds the same on a blank twin and again with -reset.
TEST(RoundTrip, AControllerThatKeepsFewerSettingsBuildsTheSameOnABlankTwin)
{
    for (const char* features : {R"({"videoOnDemand": false})", R"({"surfaceDelay": false})",
                                 R"({"videoOnDemand": false, "latencyScheduler": false, "surfaceDelay": false})"}) {
        SCOPED_TRACE(features);
        nlohmann::json configured = nlohmann::json::parse(example("configured.json"));
        for (nlohmann::json& controller : configured["controllers"])
            controller["features"] = nlohmann::json::parse(features);
        nlohmann::json blank = configured;
        for (nlohmann::json& controller : blank["controllers"])
            controller.erase("logicalDrives");
        for (const char* fileName : {"capture.ini", "capture.xml"})
            expectTheTwinBuildsIt(configured.dump(), blank.dump(), fileName);
        expectResetBuildsIt(configured.dump());
    }
}

// A blank controller has RightPhys off; a capture of one that has it on turns it on again on a blank twin, in either
// form.
TEST(RoundTrip, RightPhysTurnedOnBuildsTheSameOnABlankTwin)
{
    nlohmann::json blank = nlohmann::json::parse(example("configured.json"));
    for (nlohmann::json& controller : blank["controllers"])
        controller.erase("logicalDrives");
    CommandRunner original(example("configured.json"));
    ASSERT_TRUE(original.apply(script("Action= Reconfigure / Method= Custom / Controller= Slot 1 / RightPhys= Enable"))
                    .isClean());
    const nlohmann::json parameters = original.machine()["controllers"][0]["parameters"];
    ASSERT_EQ(parameters.value("moreNvramFlags", 0), 32);

    for (const char* fileName : {"capture.ini", "capture.xml"}) {
        SCOPED_TRACE(fileName);
        expectTheTwinBuildsIt(original.machineText(), blank.dump(), fileName);
        CommandRunner twin(blank.dump());
        twin.write(fileName, original.capture(fileName));
        ASSERT_TRUE(twin.run({"-i", fileName}).isClean());
        EXPECT_EQ(twin.machine()["controllers"][0]["parameters"], parameters);
    }
    expectResetBuildsIt(original.machineText());
}

// A script takes a spare only where its status is OK and the spare operation takes it for the array (of the array's
// kind, large enough), and makes an array only of drives that its controller takes for a new one: one that predicts
// its failure only where the controller does not replace such drives. A capture of an array that names any other says
// so at the array, whether its logical drives are rebuilt or not: with a warning where the drive is not OK, as a
// script made the array while it was, and with an error where a spare is of another kind or too small, which no
// script gives the array. A drive that no array names, and one that a script takes, change nothing. A drive that is
// gone stands as an unknown one. Array A stands on 1I:1:1 to 1I:1:3 with the spare 1I:1:4, array B on 1I:1:5 and
// 1I:1:6.
TEST(RoundTrip, AnArrayWithADriveThatAScriptRefusesSaysSo)
{
    const nlohmann::json rebuilding = {
        {"status", 5}, {"progress", {{"blocksLeft", 1000}, {"replacementDrives", {3}}, {"activeSpares", {{"3", 0}}}}}};
    const nlohmann::json kGone = nullptr;
    const std::string spareNotOk =
        "Warning: (2833) Invalid Spare, a spare of an array is not OK, and this capture gives it to the array only "
        "where it is.";
    const std::string dataDriveNotOk = "Warning: (2829) Cannot create Array, a data drive of an array is not OK, and "
                                       "this capture builds the array only where it is.";
    const std::string dataDriveGone = "Warning: (2829) Cannot create Array, a data drive of an array is gone, and this "
                                      "capture builds the array only with another named in its place.";
    const std::string unfitSpare = "ERROR: (3002) Command Failed, an array names a drive that a script does not take "
                                   "for it, and no script builds it again.";
    const struct {
        const char* name;
        int drive;
        nlohmann::json change; ///< Null: the drive is gone.
        bool replacesFailingDrives;
        bool isRebuilding;
        std::string refusedArray; ///< Empty where the capture builds the same.
        std::string said;         ///< Of the array, after the code.
    } cases[] = {
        {"a failed spare", 3, {{"failed", true}}, false, false, "A", spareNotOk},
        {"a spare that predicts its failure", 3, {{"predictiveFailure", true}}, false, false, "A", spareNotOk},
        {"a spare of another kind", 3, {{"interface", "SATA"}}, false, false, "A", unfitSpare},
        {"a spare too small", 3, {{"blocks", 20480000}}, false, false, "A", unfitSpare},
        {"a failed data drive", 0, {{"failed", true}}, false, false, "A", dataDriveNotOk},
        {"a failed data drive that the spare is rebuilding", 0, {{"failed", true}}, false, true, "A", dataDriveNotOk},
        {"a data drive that is gone", 1, kGone, false, false, "A", dataDriveGone},
        {"a data drive that predicts its failure where such drives are replaced",
         4,
         {{"predictiveFailure", true}},
         true,
         false,
         "B",
         dataDriveNotOk},
        {"a data drive that predicts its failure", 4, {{"predictiveFailure", true}}, false, false, "", ""},
        {"a failed drive that no array names", 7, {{"failed", true}}, false, false, "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        nlohmann::json controller = controllerWith(R"({"logicalDrives": [
            {"number": 1, "raid": "5", "dataDrives": [0, 1, 2], "spareDrives": [3], "sizeMiB": 102000},
            {"number": 2, "raid": "1", "dataDrives": [4, 5], "sizeMiB": 10200}]})");
        if (row.change.is_null()) {
            for (int number = 0; number < static_cast<int>(controller["drives"].size()); ++number)
                controller["drives"][number]["number"] = number;
            controller["drives"].erase(row.drive);
        } else {
            controller["drives"][row.drive].update(row.change);
        }
        if (row.replacesFailingDrives)
            controller["parameters"]["driveConfigurationFlags"] = 128;
        if (row.isRebuilding)
            controller["logicalDrives"][0].update(rebuilding);
        const std::string machine = serverOf({controller});
        controller.erase("logicalDrives");
        const std::string blank = serverOf({controller});

        for (const char* fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(fileName);
            CommandRunner tool(machine);
            const Outcome captured = tool.run({"-c", fileName});
            if (!row.refusedArray.empty()) {
                const std::string drive =
                    row.change.is_null() ? "Unknown:Unknown:Unknown" : "1I:1:" + std::to_string(row.drive + 1);
                EXPECT_EQ(captured.status, row.said == unfitSpare ? statusOf(3002) : 0) << captured;
                EXPECT_EQ(captured.errors, row.said + " Controller: SLOT 1, Array: " + row.refusedArray + "\n");
                EXPECT_THAT(tool.read(fileName),
                            testing::HasSubstr("Warning: A script does not take every drive of this array for it (" +
                                               drive + ")"));
            } else {
                EXPECT_EQ(captured.status, 0) << captured;
            }
            expectTheTwinBuildsIt(machine, blank, fileName);
        }
        if (row.refusedArray.empty())
            expectResetBuildsIt(machine);
    }
}

// A blank controller puts a new logical drive of SSDs on the bypass path, where it takes an SSD cache only with the
// controller cache on. Once cached, such a drive reads as on the path alone, and one off the path, beside a caching
// array, reads as any other; the capture still builds each of them again.
TEST(RoundTrip, LogicalDrivesOfSsdsBesideSsdCachingBuildTheSameOnABlankTwin)
{
    nlohmann::json controller = controllerWith();
    for (int ssd = 4; ssd < 8; ++ssd)
        controller["drives"][ssd].update({{"interface", "SATASSD"}, {"blocks", 468862128}});
    const std::string blank = serverOf({controller});
    const std::string cache = "CachingArray= C / Drive= 1I:1:7, 1I:1:8 / CachingLogicalDrive= 3 / RAID= 0 / "
                              "Size= 20400 / CachedLogicalDrive= ";
    const std::string disks = "Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / RAID= 0 / Size= 102000 / ";
    const std::string ssds = "Array= B / Drive= 1I:1:5 / ";
    const std::string ssd = "LogicalDrive= 2 / RAID= 0 / Size= 102000 / ";
    const std::string rows[] = {
        disks + ssds + ssd + "Caching= Enabled / " + cache + "2",
        disks + ssds + "SSDFendrel= Disable / " + ssd + "Caching= Disabled / " + cache + "2",
        disks + ssds + "SSDFendrel= Disable / " + ssd + "Caching= Disabled / " + cache + "1",
        disks + ssds + "SSDFendrel= Enable / " + ssd + "Caching= Enabled / " + cache + "1",
    };
    for (const std::string& statements : rows) {
        SCOPED_TRACE(statements);
        CommandRunner original(blank);
        const Outcome built = original.apply(script(kConfigure + statements));
        ASSERT_TRUE(built.isClean()) << built;
        for (const char* fileName : {"capture.ini", "capture.xml"})
            expectTheTwinBuildsIt(original.machineText(), blank, fileName);
        expectResetBuildsIt(original.machineText());
    }
}

/// The section of a logical drive in either form of a capture; empty where there is none.
std::string logicalDriveSection(const std::string& capture, const std::string& number)
{
    const bool isXml = capture.starts_with("<?xml");
    const std::string head = isXml ? "<LogicalDrive ID=\"" + number + "\">" : "\nLogicalDrive= " + number + "\n";
    const std::size_t begin = capture.find(head);
    if (begin == std::string::npos)
        return {};
    const std::size_t end = capture.find(isXml ? "</LogicalDrive>" : "LogicalDrive=", begin + head.size());
    return capture.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A controller whose encryption is on encrypts the logical drives that it makes, unless a script under a login says
// otherwise; and a new one keeps its data keys. A capture holds no login, so that it writes a plaintext logical drive
// there, and volatile keys, as comments only: it says so at the logical drive and with a warning, where a twin set
// up alike would build them encrypted and with lasting keys. So does an encrypted logical drive on a controller whose
// encryption is off, which makes every logical drive plaintext. Encrypted logical drives where the controller encrypts
// build the same.
TEST(RoundTrip, EncryptionThatACaptureCannotSetIsSaidToBuildOtherwise)
{
    const auto encrypting = [](const char* encryption, const char* logicalDrives = "[]") {
        nlohmann::json controller = controllerWith();
        controller["encryption"] = nlohmann::json::parse(R"({"enabled": true, "mixedVolumes": true,
            "officerPassword": "Off1cer!pw"})");
        controller["encryption"].merge_patch(nlohmann::json::parse(encryption));
        controller["logicalDrives"] = nlohmann::json::parse(logicalDrives);
        return serverOf({controller});
    };
    const std::string local = encrypting(R"({"standalone": true, "localKey": "MasterKey-01"})");
    const std::string remote = encrypting(R"({"standalone": false, "remoteKey": "RemoteKey-01"})");
    // As where encryption was turned off with -offline, the controller holding an encrypted logical drive.
    const char* turnedOff = R"({"enabled": false, "standalone": true, "localKey": "MasterKey-01"})";
    const std::string encryptedWhileOff = encrypting(turnedOff, R"([
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1020, "encryption": {"encrypted": true}},
        {"number": 2, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1020}])");
    // Express local encryption takes no login: a logical drive made before it stays plaintext, and no script makes
    // one plaintext or its keys volatile there.
    CommandRunner express(serverOf({controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1020}]})")}));
    const std::string expressSetUp = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / AcceptEULA= Yes / "
                                     "ExpressLocalEncryption= Enable";
    EXPECT_TRUE(express.apply(script(expressSetUp)).isClean());
    EXPECT_TRUE(express
                    .apply(script("Action= Configure / Method= Custom / Controller= Slot 1 / Array= B / "
                                  "Drive= 1I:1:3, 1I:1:4 / LogicalDrive= 2 / RAID= 1 / Size= 1020"))
                    .isClean());
    nlohmann::json expressMachine = express.machine();
    expressMachine["controllers"][0]["logicalDrives"][1]["encryption"]["volatileKeys"] = true;
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string first = "Array= A / Drive= 1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / Size= 1020 / ";
    const std::string second = "LogicalDrive= 2 / RAID= 1 / Size= 1020 / ";
    const std::string third = "LogicalDrive= 3 / RAID= 1 / Size= 1020 / ";
    const std::string plaintext = "a logical drive is plaintext where its controller encrypts new ones, and this "
                                  "capture builds it encrypted. Controller: SLOT 1, Logical Drive: ";
    const std::string volatileKeys = "the data keys of a logical drive are volatile, and this capture makes them "
                                     "lasting. Controller: SLOT 1, Logical Drive: ";
    // A script builds them under a login, which a controller in express local encryption does not take.
    const std::string loginRequired = "Warning: (3060) Login required for this Encryption command, ";
    const std::string plaintextNotAllowed = "Warning: (3061) Plaintext volumes are not allowed, ";
    const std::string noLogin = "Warning: (3050) Encryption Login command is not available, ";
    const std::string plaintextWarning = "Warning: This logical drive is plaintext, where its controller encrypts the "
                                         "logical drives that it makes: this script builds it encrypted.";
    const std::string volatileWarning =
        "Warning: The data keys of this logical drive are volatile: this script makes them lasting.";
    struct Said {
        std::string error;   ///< The line of the error file.
        std::string warning; ///< At the logical drive that the error names.
        std::string advice;  ///< What follows the warning in the ini form.
    };
    const struct {
        std::string blank;
        std::string statements; ///< That configure the blank machine; or empty, and then the machine is this one.
        std::vector<Said> said; ///< Empty where the capture builds the same.
        std::string machine;
    } cases[] = {
        {local, first + second, {}},
        {remote,
         login + first + "EncryptionVolatileKeys= Yes / EncryptionVolatileKeyAction= Backup / " + second +
             "PlainText= Yes / " + third + "EncryptionVolatileKeys= Yes",
         {{loginRequired + volatileKeys + "1", volatileWarning,
           "To make them volatile, give it EncryptionVolatileKeys= Enable and EncryptionVolatileKeyAction= Backup "
           "under a login (EncryptionUser= and EncryptionPassword=)."},
          {loginRequired + plaintext + "2", plaintextWarning,
           "To build it plaintext, give it PlainText= Enable under a login (EncryptionUser= and EncryptionPassword=), "
           "on a controller that allows plaintext logical drives."},
          {loginRequired + volatileKeys + "3", volatileWarning,
           "To make them volatile, give it EncryptionVolatileKeys= Enable under a login"}}},
        {encrypting(turnedOff),
         {},
         {{"Warning: (3059) Controller Encryption is disabled, a logical drive is encrypted where its controller's "
           "encryption is off, and this capture builds it plaintext. Controller: SLOT 1, Logical Drive: 1",
           "Warning: This logical drive is encrypted, where its controller's encryption is off: this script builds it "
           "plaintext.",
           "To build it encrypted, build it while the controller's encryption is on, then turn the encryption off."}},
         encryptedWhileOff},
        {serverOf({controllerWith()}),
         {},
         {{plaintextNotAllowed + plaintext + "1", plaintextWarning,
           "No script builds it plaintext on a controller in express local encryption, which makes every logical "
           "drive encrypted."},
          {noLogin + volatileKeys + "2", volatileWarning,
           "No script makes them volatile on a controller in express local encryption."}},
         expressMachine.dump()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.statements);
        CommandRunner original(row.blank);
        if (row.statements.empty()) {
            original.setMachine(row.machine);
        } else {
            const Outcome built = original.apply(script(kConfigure + row.statements));
            ASSERT_TRUE(built.isClean()) << built;
        }
        for (const char* fileName : {"capture.ini", "capture.xml"}) {
            SCOPED_TRACE(fileName);
            CommandRunner tool(original.machineText());
            const Outcome captured = tool.run({"-c", fileName});
            EXPECT_EQ(captured.status, 0) << captured;
            std::string errors;
            for (const Said& said : row.said) {
                errors += said.error + "\n";
                const bool isXml = std::string(fileName).ends_with(".xml");
                EXPECT_THAT(logicalDriveSection(tool.read(fileName), said.error.substr(said.error.rfind(' ') + 1)),
                            testing::HasSubstr(isXml ? "<!-- " + said.warning + " -->"
                                                     : "; " + said.warning + "\n; " + said.advice));
            }
            EXPECT_EQ(captured.errors, errors);
            expectTheTwinBuildsIt(original.machineText(), row.blank, fileName);
        }
        if (row.said.empty())
            expectResetBuildsIt(original.machineText());
    }
}

class SeededRoundTrip : public testing::TestWithParam<unsigned> {};

// The seed's first bit picks the form of the script, and its fourth whether the write that the seed picks fails or
// ends the run.
TEST_P(SeededRoundTrip, ACaptureThatEndsWellBuildsTheSameOnABlankTwin)
{
    const unsigned seed = GetParam();
    const Trip trip = TripMaker(seed).make();
    const std::string script = (seed & 1) != 0 ? xmlScript(trip) : iniScript(trip);
    SCOPED_TRACE("machine " + trip.machine + "\nscript\n" + script);

    CommandRunner original(trip.machine);
    const Outcome built = original.apply(script);
    ASSERT_TRUE(built.isClean()) << built;
    if (trip.method == Method::Custom) {
        // Also where the capture says that it builds a logical drive otherwise, it writes the sizes.
        (void)original.run({"-c", "sizes.ini"});
        ASSERT_THAT(capturedSizes(original.read("sizes.ini")), ElementsAreArray(trip.sizes()));
    }
    for (const char* fileName : {"capture.ini", "capture.xml"})
        expectTheTwinBuildsIt(original.machineText(), trip.machine, fileName);

    if (const std::string deletion = deletionOf(trip, seed); !deletion.empty()) {
        SCOPED_TRACE("after\n" + deletion);
        CommandRunner deleted(original.machineText());
        const Outcome outcome = deleted.apply(deletion);
        ASSERT_TRUE(outcome.isClean()) << outcome;
        for (const char* fileName : {"capture.ini", "capture.xml"})
            expectTheTwinBuildsIt(deleted.machineText(), trip.machine, fileName);
    }

    const std::vector<LoggedCommand> writes = built.writes();
    ASSERT_FALSE(writes.empty());
    const int cut = writes[(seed * 7919U) % writes.size()].number;
    const bool interrupts = (seed & 8) != 0;
    SCOPED_TRACE((interrupts ? "interrupted after command " : "with command ") + std::to_string(cut) +
                 (interrupts ? "" : " failed"));
    CommandRunner faulted(trip.machine);
    if (interrupts)
        faulted.interruptedAfter(cut);
    else
        faulted.failingCommand(cut);
    (void)faulted.apply(script); // What the run says is the business of the fault and interrupt sweeps.
    for (const char* fileName : {"capture.ini", "capture.xml"})
        expectTheTwinBuildsIt(faulted.machineText(), trip.machine, fileName);
}

constexpr unsigned kSeeds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                               21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};

INSTANTIATE_TEST_SUITE_P(Seeds, SeededRoundTrip, testing::ValuesIn(kSeeds));

} // namespace
