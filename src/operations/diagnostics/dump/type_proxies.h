#pragma once

#include "commands/dictionary/type_proxy.h"

/// A character field, shown byte for byte: zeros and whatever follows them are kept.
class StringTypeProxy final : public TypeProxy {
public:
    using TypeProxy::TypeProxy;

    std::string toString(const void* data, uint32_t size) const override;

    /// Cuts the text to the field, or pads it with zeros.
    void fromString(void* data, uint32_t size, std::string_view text) const override;
};

/// A reserved field, which shows nothing and is only ever zeroed.
class NullTypeProxy final : public TypeProxy {
public:
    using TypeProxy::TypeProxy;

    std::string toString(const void* data, uint32_t size) const override;
    void fromString(void* data, uint32_t size, std::string_view text) const override;
};

/// Gives every plain type of the dictionary its proxy. Until then each of them reads "[unknown]". May be repeated.
void registerTypeProxies();
