// A configuration that a script builds survives a capture: applying the capture to a blank twin of the machine and
// capturing again gives the same capture. The machines and scripts are random, from a fixed list of seeds, and keep
// to what a capture is documented to carry: sizes in multiples of 255 MB with 32 sectors (which whole cylinders leave
// as they are), logical drives numbered in file order, every controller with a logical drive, no XML-only keywords.
// The seeds from 16 up make servers of SSDs alone, whose logical drives all take the bypass path and none the cache.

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

struct Statement {
    std::string keyword;
    std::string value;
};

struct LogicalDriveSection {
    int number = 0;
    std::string size;
    std::vector<Statement> statements;
};

struct ArraySection {
    std::string letter;
    std::vector<Statement> statements;
    std::vector<LogicalDriveSection> logicalDrives;
};

struct ControllerSection {
    int slot = 0;
    std::string reference;
    std::vector<Statement> statements;
    std::vector<ArraySection> arrays;
};

/// What a seed makes: a blank machine and a script that configures it.
struct Trip {
    std::string machine;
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
                for (const LogicalDriveSection& logicalDrive : array.logicalDrives)
                    sizes.push_back(logicalDrive.size);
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
        : m_dice(seed), m_seed(seed), m_isAllSolidState((seed & 16) != 0),
          m_firstLevel(&kLevels[(seed + seed / std::size(kLevels)) % std::size(kLevels)]),
          m_firstDisk(m_isAllSolidState ? m_dice.pick(kSolidStates) : m_dice.pick(kDisks))
    {}

    Trip make()
    {
        const int controllerCount = m_dice.between(1, 3);
        std::vector<int> slots = {1, 2, 3, 4, 5};
        m_dice.shuffle(slots);
        std::vector<nlohmann::json> controllers;
        for (int index = 0; index < controllerCount; ++index)
            controllers.push_back(controller(slots[static_cast<std::size_t>(index)], index));
        m_trip.machine = serverOf(controllers);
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

        std::map<std::string, std::vector<FreeDrive>> free;
        const int driveCount = std::max(m_dice.between(4, 12), index == 0 ? m_firstLevel->leastDrives : 0);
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
        for (auto& [interface, drives] : free)
            m_dice.shuffle(drives);
        while (section.arrays.empty() || m_dice.chance(50)) {
            std::optional<ArraySection> array = nextArray(free, section.arrays.size());
            if (!array)
                break;
            section.arrays.push_back(std::move(*array));
        }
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
        // Without a volume that the cache serves, the controller takes no cache setting.
        if (m_dice.chance(30) && !m_isAllSolidState)
            statements.push_back({"NoBatteryWriteCache", m_dice.pick(kSwitches)});
        if (m_dice.chance(50))
            statements.push_back({"DriveWriteCache", m_dice.pick(kSwitches)});
        if (m_dice.chance(50) && !m_isAllSolidState) {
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
        // SSD arrays have their own accelerator, and the controller cache cannot be chosen for them.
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
        const std::vector<FreeDrive> members(drives.begin(), drives.begin() + count);
        drives.erase(drives.begin(), drives.begin() + count);
        array.statements.push_back({"Drive", joined(members)});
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
            if (!isSolidStateArray && (index > 0 || made > 0) && m_dice.chance(50))
                logicalDrive.statements.push_back({"Caching", m_dice.pick(kSwitches)});
            array.logicalDrives.push_back(std::move(logicalDrive));
        }
        return array;
    }

    static bool isSolidState(std::string_view interface) { return interface.ends_with("SSD"); }

    Dice m_dice;
    unsigned m_seed;
    bool m_isAllSolidState;
    const Level* m_firstLevel;
    const char* m_firstDisk;
    Trip m_trip;
    int m_nextLogicalDrive = 1;
};

std::string iniScript(const std::vector<ControllerSection>& controllers)
{
    std::ostringstream text;
    text << "Action= Configure\nMethod= Custom\n";
    const auto write = [&text](const std::vector<Statement>& statements) {
        for (const Statement& statement : statements)
            text << statement.keyword << "= " << statement.value << "\n";
    };
    for (const ControllerSection& controller : controllers) {
        text << "\nController= " << controller.reference << "\n";
        write(controller.statements);
        for (const ArraySection& array : controller.arrays) {
            text << "\nArray= " << array.letter << "\n";
            write(array.statements);
            for (const LogicalDriveSection& logicalDrive : array.logicalDrives) {
                text << "LogicalDrive= " << logicalDrive.number << "\n";
                write(logicalDrive.statements);
            }
        }
    }
    return text.str();
}

std::string xmlScript(const std::vector<ControllerSection>& controllers)
{
    std::ostringstream text;
    text << "<?xml version=\"1.0\"?>\n<Config.document>\n<Action>Configure</Action>\n<Method>Custom</Method>\n";
    const auto write = [&text](const std::vector<Statement>& statements, const std::string& indent) {
        for (const Statement& statement : statements)
            text << indent << "<" << statement.keyword << ">" << statement.value << "</" << statement.keyword << ">\n";
    };
    for (const ControllerSection& controller : controllers) {
        text << "<Controller ID=\"" << controller.reference << "\">\n";
        write(controller.statements, "\t");
        for (const ArraySection& array : controller.arrays) {
            text << "\t<Array ID=\"" << array.letter << "\">\n";
            write(array.statements, "\t\t");
            for (const LogicalDriveSection& logicalDrive : array.logicalDrives) {
                text << "\t\t<LogicalDrive ID=\"" << logicalDrive.number << "\">\n";
                write(logicalDrive.statements, "\t\t\t");
                text << "\t\t</LogicalDrive>\n";
            }
            text << "\t</Array>\n";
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

class SeededRoundTrip : public testing::TestWithParam<unsigned> {};

// The seed's first bit picks the form of the script, and its second that of the captures.
TEST_P(SeededRoundTrip, ACaptureRebuildsWhatTheScriptBuilt)
{
    const unsigned seed = GetParam();
    const Trip trip = TripMaker(seed).make();
    const std::string script = (seed & 1) != 0 ? xmlScript(trip.controllers) : iniScript(trip.controllers);
    const std::string captureName = (seed & 2) != 0 ? "capture.xml" : "capture.ini";
    SCOPED_TRACE("machine " + trip.machine + "\nscript\n" + script);

    CommandRunner original(trip.machine);
    const Outcome built = original.apply(script);
    ASSERT_TRUE(built.isClean()) << built;
    const std::string first = original.capture(captureName);
    ASSERT_THAT(capturedSizes(first), ElementsAreArray(trip.sizes())) << first;

    CommandRunner twin(trip.machine);
    twin.write(captureName, first);
    const Outcome rebuilt = twin.run({"-i", captureName});
    ASSERT_TRUE(rebuilt.isClean()) << rebuilt << "\ncapture\n" << first;
    EXPECT_EQ(comparable(twin.capture(captureName)), comparable(first));
}

constexpr unsigned kSeeds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

INSTANTIATE_TEST_SUITE_P(Seeds, SeededRoundTrip, testing::ValuesIn(kSeeds));

} // namespace
