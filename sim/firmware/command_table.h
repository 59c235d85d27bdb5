#pragma once

#include "sim/firmware/request.h"

#include <initializer_list>

namespace Sim {

/// Whether a command changes the device.
enum class Effect {
    ByDirection, ///< It does unless it carries data in.
    Reads,
    Writes,
};

/// One command that the firmware knows. A handler that refuses leaves the model as it found it.
template <typename ProtocolRequest>
struct CommandRow {
    std::uint8_t opcode;
    Direction direction;
    Outcome (*handler)(ProtocolRequest& request);
    std::size_t minimumLength = 0; ///< Of the transfer. Longer answers are cut to it, so a sense seldom needs one.

    /// Tells apart the commands that share an opcode. A row that has this goes before one that has not.
    bool (*selects)(const ProtocolRequest& request) = nullptr;
    unsigned targets = kAnyTarget;
    Effect effect = Effect::ByDirection;
};

/// The commands of one protocol. Each command family adds its rows by defining one of these at file scope, so no
/// central list names them.
template <typename ProtocolRequest>
class CommandTable {
public:
    using Row = CommandRow<ProtocolRequest>;

    CommandTable(std::initializer_list<Row> family)
    {
        for (const Row& row : family) {
            std::vector<Row>& sharers = rows(row.opcode);
            sharers.insert(row.selects ? sharers.begin() : sharers.end(), row);
        }
    }

    /// Null for a command that the firmware does not know in this form.
    static const Row* find(const ProtocolRequest& request)
    {
        for (const Row& row : rows(request.opcode)) {
            if ((row.targets & request.target) && row.direction == request.direction &&
                (!row.selects || row.selects(request)))
                return &row;
        }
        return nullptr;
    }

    static bool changesDevice(const ProtocolRequest& request)
    {
        const Row* row = find(request);
        if (row && row->effect != Effect::ByDirection)
            return row->effect == Effect::Writes;
        return request.direction != Direction::In;
    }

    static Outcome execute(ProtocolRequest& request)
    {
        const Row* row = find(request);
        if (!row)
            return refuseUnknown(request);
        if (request.data.size() < row->minimumLength)
            return rejected("the transfer is too short", kInvalidFieldInCdb);
        return row->handler(request);
    }

    static std::vector<Row>& rows(std::uint8_t opcode)
    {
        static std::array<std::vector<Row>, 256> byOpcode;
        return byOpcode[opcode];
    }

private:
    static Outcome refuseUnknown(const ProtocolRequest& request)
    {
        for (const Row& row : rows(request.opcode)) {
            if (row.targets & request.target)
                return rejected("wrong direction, or an unknown page or sub-command", kInvalidFieldInCdb);
        }
        return rejected("unknown opcode", kInvalidOpcode);
    }
};

} // namespace Sim
