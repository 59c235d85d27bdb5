#pragma once

#include "common/xml/element.h"

namespace Common {

class XmlWriter {
public:
    /// The tree as one line, with nothing escaped. An element that has children loses its text.
    static std::string write(const shared_ptr<XmlElement>& element);
};

} // namespace Common
