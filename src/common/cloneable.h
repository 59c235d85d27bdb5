#pragma once

#include <memory>

namespace Common {

/// Stands between `Derived` and its `Base`, and implements Base::Clone with the copy constructor of `Derived`.
///
/// Only a base: it is copied and assigned as a part of `Derived`, never on its own.
template <typename Base, typename Pointer, typename Derived>
class CloneableInherit : public Base {
public:
    using Base::Base;

    Pointer Clone() const override { return std::make_shared<Derived>(static_cast<const Derived&>(*this)); }

protected:
    CloneableInherit() = default;
    CloneableInherit(const CloneableInherit&) = default;
    CloneableInherit& operator=(const CloneableInherit&) = default;
};

} // namespace Common
