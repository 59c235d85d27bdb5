#pragma once

// The nodes of a diagnostic report. The name of a node says its kind; its value is a map that holds its content.

#include "operations/diagnostics/dump/association.h"

#include <optional>

class SCSIStatus;

namespace Operations::Diagnostics {

enum class Severity : std::uint8_t { None, Informational, Warning, Critical };

/// What a bit, an entry or a whole member stands for. Each of the three parts may be left out.
struct Annotation {
    const char* name = nullptr; ///< With `value`, the meta value: an attribute that the raw value amounts to.
    Core::AttributeValue value{};
    Severity severity = Severity::None;
    AssociationKey association{};
};

/// The content of a member node. What is not given does not appear; numbers keep the width in which they come.
struct Member {
    std::string_view type;
    std::string_view name;
    std::optional<Core::AttributeValue> size{};
    std::optional<Core::AttributeValue> offset{};
    std::optional<std::string> value{};
};

/// A handle to one node. Every `add` appends a child and returns it.
class Node {
public:
    /// A node that belongs to no report.
    Node();

    /// Makes the root of a report on `device`, and puts it into `result`, which sees all that is added later.
    static Node publishRoot(Core::OperationReturn& result, const Core::Device& device, std::string_view type);

    /// The same, for a report on several devices: the root has no content of its own.
    static Node publishRoot(Core::OperationReturn& result);

    /// The variation tells several dumps of one structure apart.
    Node addStructure(std::string_view name, const char* variation = nullptr) const;

    Node addMember(const Member& member) const;

    /// A member of a structure that is made up from attributes, not read from a payload.
    Node addTextMember(std::string_view name, const std::string& text) const;

    /// A member that is an array of structures, and one element of it.
    Node addMemberStructure(const Member& member) const;
    Node addInstance(std::uint32_t offset = 0) const;

    /// The number of a flag is 8 bits wide; that of a drive, or an index, 16 bits.
    Node addBit(Core::AttributeValue number, const Annotation& annotation) const;
    Node addIndex(Core::AttributeValue index, const Annotation& annotation) const;

    /// Writes into this node's own map, replacing what an earlier annotation put under the same keys.
    void annotate(const Annotation& annotation) const;
    void setSize(std::uint32_t size) const;

    /// The first child of that name; failing that, a node that belongs to no report.
    Node findMember(std::string_view name) const;

    const Core::CompositePtr& composite() const { return m_composite; }

private:
    friend void dumpCommandStatus(const SCSIStatus&, std::string_view, const Node&, const char*);

    Node(std::string_view kind, Core::AttributeMap content);

    Node add(std::string_view kind, Core::AttributeMap content) const;
    Core::AttributeMap& content() const;

    Core::CompositePtr m_composite;
};

/// Adds what stands in for a structure whose command failed: the low-level status if the command was not delivered,
/// otherwise its statuses and sense data.
void dumpCommandStatus(const SCSIStatus& status, std::string_view structure, const Node& parent,
                       const char* variation = nullptr);

} // namespace Operations::Diagnostics
