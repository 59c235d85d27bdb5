#pragma once

#include <string>

namespace Common {

/// The memory behind the buffer streams. A class that derives from both reads what it has written.
class DataBuffer {
protected:
    std::string m_data;
};

} // namespace Common
