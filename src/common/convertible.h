#pragma once

#include <string>

namespace Common {

/// The root of objects that have a text form.
class Convertible {
public:
    virtual ~Convertible() = default;
    virtual std::string toString() const { return {}; }
};

} // namespace Common
