#include "os/rom/boot_records.h"

#include "core/process_state.h"
#include "os/rom/rom_variables.h"

#include <algorithm>
#include <array>

namespace Core::SysMod::BootUtils {
namespace {

struct Table {
    std::array<BootRecord, 32> records{};
    std::size_t length = sizeof records; ///< In bytes. A list that cannot be read looks like 32 blank records.

    std::size_t count() const { return length / sizeof(BootRecord); }
    Common::ByteView bytes() const { return Common::bytesOf(records).first(length); }
};

std::optional<Table>& loadedTable()
{
    return processState<std::optional<Table>>();
}

/// When the variable cannot be read, `table` is taken for its content.
void reload(Table table)
{
    const auto stored = readRomVariable(kBootRecordVariable, sizeof table.records);
    table.length =
        stored ? Common::ByteView(*stored).copyTo(Common::writableBytesOf(table.records)) : sizeof table.records;
    loadedTable() = table;
}

const Table& loadRecords()
{
    if (!loadedTable())
        reload({});
    return *loadedTable();
}

/// A change that was not written is dropped, so that nobody takes it for the state of the ROM.
bool saveRecords(const Table& changed)
{
    const bool written = writeRomVariable(kBootRecordVariable, changed.bytes());
    reload(written ? changed : loadRecords());
    return written;
}

void moveRecordToFront(Table& table, std::size_t index)
{
    auto& records = table.records;
    const bool secondStays = index > 1 && records[1].subsystemId == kSpecialBootKey;
    std::rotate(records.begin(), records.begin() + index, records.begin() + index + 1);
    if (secondStays)
        std::swap(records[1], records[2]);
}

} // namespace

std::optional<std::size_t> findRecord(std::uint8_t slot, std::uint32_t subsystemId)
{
    const Table& table = loadRecords();
    for (std::size_t index = 0; index < table.count(); ++index) {
        if (table.records[index].slot == slot && table.records[index].subsystemId == subsystemId)
            return index;
    }
    return std::nullopt;
}

bool isFirstRecord(std::uint8_t slot, std::uint32_t subsystemId)
{
    return findRecord(slot, subsystemId) == 0U;
}

bool makeFirstRecord(std::uint8_t slot, std::uint32_t subsystemId)
{
    const std::optional<std::size_t> index = findRecord(slot, subsystemId);
    if (!index)
        return false;
    if (*index == 0)
        return true;

    Table table = loadRecords();
    moveRecordToFront(table, *index);
    return saveRecords(table) && isFirstRecord(slot, subsystemId);
}

std::optional<std::size_t> addRecord(std::uint32_t subsystemId, std::uint8_t slot, std::uint8_t pciBus,
                                     std::uint8_t pciFunction)
{
    Table table = loadRecords();
    if (table.count() == table.records.size()) {
        if (!table.bytes().isAll(0))
            return std::nullopt;
        table.length = 0;
    }

    const std::size_t index = table.count();
    table.records[index] = {subsystemId, slot, pciBus, pciFunction, 1};
    table.length = std::min(table.length + sizeof(BootRecord), sizeof table.records);
    return saveRecords(table) ? std::optional(index) : std::nullopt;
}

bool clearLastRecord()
{
    Table table = loadRecords();
    if (table.count() == 0)
        return true;
    table.records[table.count() - 1] = {};
    return saveRecords(table);
}

std::string firstRecordKeyText()
{
    return std::to_string(static_cast<std::int32_t>(loadRecords().records[0].subsystemId.value()));
}

} // namespace Core::SysMod::BootUtils
