#include "operations/diagnostics/dump/node.h"

#include "commands/scsi_status.h"
#include "core/attribute_composite.h"
#include "core/operation_return.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/hex_text.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

/// By Severity.
constexpr const char* kSeverityTexts[] = {nullptr, ATTR_VALUE_STATUS_INFORMATIONAL, ATTR_VALUE_STATUS_WARNING,
                                          ATTR_VALUE_STATUS_CRITICAL};

Core::AttributeMap contentOf(const Member& member)
{
    Core::AttributeMap content{{ATTR_NAME_TYPE, member.type}, {ATTR_NAME_NAME, member.name}};
    if (member.size)
        content[ATTR_NAME_SIZE] = *member.size;
    if (member.offset)
        content[ATTR_NAME_OFFSET] = *member.offset;
    if (member.value)
        content[ATTR_NAME_VALUE] = *member.value;
    return content;
}

} // namespace

Node::Node() : Node({}, {}) {}

Node::Node(std::string_view kind, Core::AttributeMap content)
    : m_composite(std::make_shared<Core::AttributeComposite>(kind, std::move(content)))
{}

Node Node::publishRoot(Core::OperationReturn& result, const Core::Device& device, std::string_view type)
{
    Node root(ATTR_NAME_DIAGNOSTIC_DATA, {{ATTR_NAME_TYPE, type}});
    root.annotate({.association = associationByUniqueId(device)});
    result.AddAttribute(ATTR_NAME_DIAGNOSTIC_DATA, Core::AttributeValue(root.m_composite));
    return root;
}

Node Node::publishRoot(Core::OperationReturn& result)
{
    Node root(ATTR_NAME_DIAGNOSTIC_DATA, {});
    result.AddAttribute(ATTR_NAME_DIAGNOSTIC_DATA, Core::AttributeValue(root.m_composite));
    return root;
}

Node Node::addStructure(std::string_view name, const char* variation) const
{
    Node structure = add(ATTR_NAME_STRUCTURE, {{ATTR_NAME_NAME, name}});
    if (variation)
        structure.content()[ATTR_NAME_VARIATION] = variation;
    return structure;
}

Node Node::addMember(const Member& member) const
{
    return add(ATTR_NAME_MEMBER, contentOf(member));
}

Node Node::addTextMember(std::string_view name, const std::string& text) const
{
    return addMember({.type = "char []", .name = name, .size = static_cast<std::uint32_t>(text.size()), .value = text});
}

Node Node::addMemberStructure(const Member& member) const
{
    return add(ATTR_NAME_MEMBER_STRUCTURE, contentOf(member));
}

Node Node::addInstance(std::uint32_t offset) const
{
    return add(ATTR_NAME_MEMBER_STRUCTURE_INSTANCE, {{ATTR_NAME_OFFSET, offset}});
}

Node Node::addBit(Core::AttributeValue number, const Annotation& annotation) const
{
    Node bit = add(ATTR_NAME_BIT_POSITION, {{ATTR_NAME_VALUE, std::move(number)}});
    bit.annotate(annotation);
    return bit;
}

Node Node::addIndex(Core::AttributeValue index, const Annotation& annotation) const
{
    Node entry = add(ATTR_NAME_INDEX, {{ATTR_NAME_VALUE, std::move(index)}});
    entry.annotate(annotation);
    return entry;
}

void Node::annotate(const Annotation& annotation) const
{
    if (annotation.name)
        content()[ATTR_NAME_META_VALUE] = Core::AttributeValue(Core::Attribute(annotation.name, annotation.value));
    if (annotation.severity != Severity::None)
        content()[ATTR_NAME_STATUS] = kSeverityTexts[static_cast<std::size_t>(annotation.severity)];
    if (!annotation.association.empty())
        content()[ATTR_NAME_ASSOCIATION] = annotation.association;
}

void Node::setSize(std::uint32_t size) const
{
    content()[ATTR_NAME_SIZE] = size;
}

Node Node::findMember(std::string_view name) const
{
    Node member;
    for (const Core::CompositePtr& child : m_composite->Children()) {
        const auto* childContent = child->second.get<Core::AttributeMap>();
        if (childContent && childContent->valueOr(ATTR_NAME_NAME).toString() == name) {
            member.m_composite = child;
            break;
        }
    }
    return member;
}

Node Node::add(std::string_view kind, Core::AttributeMap childContent) const
{
    Node child(kind, std::move(childContent));
    m_composite->AddComposite(child.m_composite);
    return child;
}

Core::AttributeMap& Node::content() const
{
    return *m_composite->second.get<Core::AttributeMap>();
}

void dumpCommandStatus(const SCSIStatus& status, std::string_view structure, const Node& parent, const char* variation)
{
    const Node block = parent.addStructure(structure, variation);
    const auto addError = [&](const char* type, const char* name, const std::string& value) {
        block.add(ATTR_NAME_ERROR, contentOf({.type = type, .name = name, .value = value}));
    };

    if (!status.isDelivered()) {
        addError("INT32", "i32LowLevelStatus", formatHexDWord(status.getLowLevelStatus()));
        return;
    }
    addError("WORD", "wCommandStatus", formatHexWord(status.getCommandStatus()));
    addError("BYTE", "bScsiStatus", formatHexByte(status.getScsiStatus()));
    addError("BYTE", "bSenseKey", formatHexByte(status.getSenseKey()));
    addError("BYTE", "bASC", formatHexByte(status.getASC()));
    addError("BYTE", "bASCQ", formatHexByte(status.getASCQ()));
}

} // namespace Operations::Diagnostics
