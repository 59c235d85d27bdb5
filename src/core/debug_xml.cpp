#include "core/debug_xml.h"

#include "common/streams/output_stream.h"
#include "common/text.h"
#include "core/device.h"
#include "core/device_association.h"
#include "core/device_factory.h"
#include "core/device_operation.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

Core::OperationReturn VisitorDebugXML::visit(Core::Device& device)
{
    WriteDevice(device);
    return Core::success();
}

void VisitorDebugXML::WriteDevice(Core::Device& device)
{
    const std::string type = device.GetType();
    Write({"<", type, ">"});
    for (const auto& [name, value] : device.Attributes())
        Write({"<Attribute ", name, "=\"", value.toString(), "\" />"});
    for (const Core::OperationPtr& operation : device.Operations())
        WriteOperation(*operation, device);
    for (const Core::Device::RefusalPtr& refusal : device.UnavailableOperations()) {
        Write({"<UnavailableOperation "});
        WriteInline(*refusal);
        Write({"/>"});
    }
    for (const Core::AssociationPtr& association : device.Associations())
        WriteAssociation(*association);
    for (const Core::DevicePtr& child : device.Children())
        WriteDevice(*child);
    Write({"</", type, ">"});
}

void VisitorDebugXML::WriteOperation(Core::DeviceOperation& operation, Core::Device& device)
{
    const Core::CapabilityPtr arguments = operation.capability(device);
    Write({"<Operation Name=\"", operation.name(), "\">"});
    if (arguments->HasChildren())
        WriteCapability(*arguments);
    Write({"</Operation>"});
}

void VisitorDebugXML::WriteCapability(const Core::Capability& capability)
{
    Write({"<", capability.GetTag()});
    WriteInline(capability);
    Write({">"});
    for (const Core::CapabilityPtr& child : capability.Children())
        WriteCapability(*child);
    Write({"</", capability.GetTag(), ">"});
}

void VisitorDebugXML::WriteAssociation(const Core::DeviceAssociation& association)
{
    Write({"<Association name=\"", association.GetName(), "\">"});
    for (const Core::DevicePtr& device : association.Devices())
        Write({"<device ", ATTR_NAME_UNIQUE_ID, "=\"", device->GetValueFor(ATTR_NAME_UNIQUE_ID), "\" />"});
    Write({"</Association>"});
}

void VisitorDebugXML::WriteInline(const Core::AttributeSource& attributes)
{
    for (const auto& [name, value] : attributes.Attributes())
        Write({" ", name, "=\"", value.toString(), "\""});
}

void VisitorDebugXML::Write(std::initializer_list<std::string_view> pieces)
{
    for (const std::string_view piece : pieces)
        m_out->write(piece);
}

void Core::writeDebugXMLFile()
{
    const DevicePtr root = DeviceFactory::GetRootOfThisThread();
    if (!root)
        return;
    VisitorDebugXML dump(std::make_shared<Common::OutputStreamToFile>(GetApplicationName() + ".xml", false));
    static_cast<void>(dump.visit(*root)); // A dump cannot fail.
}
