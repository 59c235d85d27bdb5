#include "common/xml/writer.h"

namespace Common {

std::string XmlWriter::write(const shared_ptr<XmlElement>& element)
{
    std::string tag = "<" + element->getName();
    for (const auto& [name, value] : element->attributes())
        tag.append(" ").append(name).append("=\"").append(value).append("\"");

    std::string content = element->children().empty() ? element->getText() : "";
    for (const auto& child : element->children())
        content += write(child);

    return content.empty() ? tag + "/>" : tag + ">" + content + "</" + element->getName() + ">";
}

} // namespace Common
