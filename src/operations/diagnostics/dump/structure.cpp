#include "operations/diagnostics/dump/structure.h"

#include "commands/bmic/bmic_command.h"
#include "commands/dictionary/member_value.h"
#include "commands/scsi/scsi_command.h"

#include <cassert>

namespace Operations::Diagnostics {
namespace {

std::string_view elementTypeOf(std::string_view type)
{
    return type.substr(0, type.find(" []"));
}

void dumpElements(std::string_view type, Common::ByteView bytes, const Node& member)
{
    const std::uint32_t size = getStructureSize(findStructure(type, nullptr));
    for (std::uint32_t offset = 0; size != 0 && bytes.has(offset, size); offset += size)
        dumpStructure(type, bytes.sub(offset, size), member.addInstance(offset));
}

void dumpMember(const StructureHandle& structure, const char* name, Common::ByteView payload, const Node& parent)
{
    const MemberInfo info = *getMemberInfo(structure, name);
    const std::string_view elementType = elementTypeOf(info.type);
    Member member{.type = info.type, .name = name, .size = info.size, .offset = info.offset};

    if (info.isStructure) {
        dumpElements(elementType, payload.sub(info.offset, info.size), parent.addMemberStructure(member));
    } else if (elementType != "RESERVED") {
        member.value = getMemberValue(structure, name);
        parent.addMember(member);
    }
}

} // namespace

StructureView::StructureView(std::string_view name, Common::ByteView payload, Node node)
    : m_name(name), m_payload(payload.begin(), payload.end()), m_node(std::move(node))
{
    // A short answer reads as zeros, as in its dump, so that every member has all its bytes.
    m_payload.resize(std::max<std::size_t>(m_payload.size(), getStructureSize(findStructure(name, nullptr))));
}

const MemberInstance* StructureView::lookUp(std::string_view member) const
{
    const MemberInstance* record = findMember(findStructure(m_name, nullptr), member);
    assert(record && "The dictionary has no such member");
    return record;
}

Node StructureView::nodeOf(std::string_view member) const
{
    return lookUp(member) ? m_node.findMember(member) : Node();
}

PayloadField StructureView::fieldOf(std::string_view member) const
{
    const MemberInstance* record = lookUp(member);
    return record ? PayloadField{record->offset, record->size} : PayloadField{};
}

Common::ByteView StructureView::bytesOf(std::string_view member) const
{
    const PayloadField field = fieldOf(member);
    return payload().sub(field.offset, field.size);
}

std::uint64_t StructureView::valueOf(std::string_view member) const
{
    return bytesOf(member).le64(0);
}

Core::AttributeValue StructureView::numberOf(std::string_view member) const
{
    const Common::ByteView bytes = bytesOf(member);
    switch (bytes.size()) {
    case sizeof(std::uint8_t):
        return bytes[0];
    case sizeof(std::uint16_t):
        return bytes.le16(0);
    case sizeof(std::uint32_t):
        return bytes.le32(0);
    default:
        return bytes.le64(0);
    }
}

void dumpStructure(std::string_view name, Common::ByteView payload, const Node& node)
{
    StructureHandle structure = findStructure(name, nullptr);
    if (!structure.found())
        return;

    // The dictionary reads without bounds, so it gets a whole instance.
    Common::Bytes instance(getStructureSize(structure));
    payload.copyTo(instance);
    structure.data = instance.data();

    node.setSize(instance.size());
    for (const char* member : getStructureMembers(structure))
        dumpMember(structure, member, instance, node);
}

StructureView dumpPayload(std::string_view name, Common::ByteView payload, const Node& parent, const char* variation)
{
    const Node structure = parent.addStructure(name, variation);
    dumpStructure(name, payload, structure);
    return {name, payload, structure};
}

bool executeOrDumpStatus(BmicCommand& command, BMICDevice& device, std::string_view name, const Node& parent,
                         const char* variation)
{
    const bool succeeded = command.execute(device);
    if (!succeeded)
        dumpCommandStatus(command, name, parent, variation);
    return succeeded;
}

bool executeOrDumpStatus(ScsiCommand& command, SCSIDevice& device, std::string_view name, const Node& parent,
                         const char* variation)
{
    const bool succeeded = command.execute(device);
    if (!succeeded)
        dumpCommandStatus(command, name, parent, variation);
    return succeeded;
}

} // namespace Operations::Diagnostics
