#pragma once

// The dump of a payload, member by member as the dictionary lists them.

#include "commands/drive_maps/placement.h"
#include "common/byte_view.h"
#include "operations/diagnostics/dump/node.h"

class BmicCommand;
class BMICDevice;
class ScsiCommand;
class SCSIDevice;
struct MemberInstance;

namespace Operations::Diagnostics {

/// A payload that has been dumped, for decoding: its node, and its own copy of the bytes, tail included, and at least
/// as long as the structure.
/// Members go by their names in the dictionary. Another name is a programming error, and trips an assertion.
class StructureView {
public:
    StructureView(std::string_view name, Common::ByteView payload, Node node);

    const Node& node() const { return m_node; }
    Common::ByteView payload() const { return m_payload; }

    Node nodeOf(std::string_view member) const;
    PayloadField fieldOf(std::string_view member) const;
    Common::ByteView bytesOf(std::string_view member) const;
    std::uint64_t valueOf(std::string_view member) const;
    bool isSet(std::string_view member, unsigned bit) const { return valueOf(member) >> bit & 1; }

    /// The value as a number of the member's own width.
    Core::AttributeValue numberOf(std::string_view member) const;

private:
    const MemberInstance* lookUp(std::string_view member) const;

    std::string m_name;
    Common::Bytes m_payload;
    Node m_node;
};

/// Gives `node` the size of the structure and a child for each member that is not reserved. Bytes that are missing
/// read as zero; a name that the dictionary lacks adds nothing.
void dumpStructure(std::string_view name, Common::ByteView payload, const Node& node);

/// Adds a structure node to `parent` and fills it.
StructureView dumpPayload(std::string_view name, Common::ByteView payload, const Node& parent,
                          const char* variation = nullptr);

// Executes the command. If it fails, its status takes the place of the structure that it was to bring.
[[nodiscard]] bool executeOrDumpStatus(BmicCommand& command, BMICDevice& device, std::string_view name,
                                       const Node& parent, const char* variation = nullptr);
[[nodiscard]] bool executeOrDumpStatus(ScsiCommand& command, SCSIDevice& device, std::string_view name,
                                       const Node& parent, const char* variation = nullptr);

/// Executes a sense command and adds its payload to `parent`, or else its status, and then yields nothing.
template <typename Command>
std::optional<StructureView> dumpCommand(Command&& command, BMICDevice& device, std::string_view name,
                                         const Node& parent, const char* variation = nullptr)
{
    if (!executeOrDumpStatus(command, device, name, parent, variation))
        return std::nullopt;
    return dumpPayload(name, command.buffer().bytes(), parent, variation);
}

} // namespace Operations::Diagnostics
