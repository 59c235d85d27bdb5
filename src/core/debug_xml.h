#pragma once

#include "core/visitor.h"

namespace Common {
class OutputStream;
}

/// Writes a subtree, with attributes, operations, capabilities, refusals and associations, as one line of text in the
/// manner of XML. Nothing is escaped.
class VisitorDebugXML final : public Core::VisitorDevice {
public:
    explicit VisitorDebugXML(std::shared_ptr<Common::OutputStream> out) : m_out(std::move(out)) {}

    /// Always a success.
    Core::OperationReturn visit(Core::Device& device) override;
    void WriteCapability(const Core::Capability& capability);

private:
    void WriteDevice(Core::Device& device);
    void WriteOperation(Core::DeviceOperation& operation, Core::Device& device);
    void WriteAssociation(const Core::DeviceAssociation& association);
    void WriteInline(const Core::AttributeSource& attributes);
    void Write(std::initializer_list<std::string_view> pieces);

    std::shared_ptr<Common::OutputStream> m_out;
};

namespace Core {

/// Replaces the application's XML file in the current directory with the process's own tree, whichever tree the caller
/// works on. Does nothing on any thread but the one that owns that tree.
void writeDebugXMLFile();

} // namespace Core
