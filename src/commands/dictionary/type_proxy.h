#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Shows and parses the members of one type of the dictionary.
class TypeProxy {
public:
    explicit TypeProxy(std::string typeName = {}) : m_typeName(std::move(typeName)) {}
    virtual ~TypeProxy() = default;

    const std::string& typeName() const { return m_typeName; }

    virtual std::string toString(const void* data, uint32_t size) const = 0;

    /// Never writes outside the `size` bytes at `data`.
    virtual void fromString(void* data, uint32_t size, std::string_view text) const = 0;

private:
    std::string m_typeName;
};

/// Little-endian numbers of one width, in hexadecimal with all their digits: "0x001F 0x0A00".
///
/// Parsing takes one blank-separated token for each element. An element whose token is missing or malformed keeps
/// its value.
class HexNumbersTypeProxy : public TypeProxy {
public:
    HexNumbersTypeProxy(std::string typeName, uint32_t width) : TypeProxy(std::move(typeName)), m_width(width) {}

    std::string toString(const void* data, uint32_t size) const override;
    void fromString(void* data, uint32_t size, std::string_view text) const override;

private:
    uint32_t m_width;
};

template <class Element>
class NumberArrayTypeProxy : public HexNumbersTypeProxy {
public:
    explicit NumberArrayTypeProxy(std::string typeName = {}) : HexNumbersTypeProxy(std::move(typeName), sizeof(Element))
    {}
};

/// A single number is an array of one.
template <class Element>
using NumberTypeProxy = NumberArrayTypeProxy<Element>;

/// The byte dump, for the types that have no proxy of their own.
using HexTypeProxy = NumberArrayTypeProxy<uint8_t>;

/// The process-wide register of proxies. It has no lock: register before any other thread looks one up.
class TypeProxyFactory {
public:
    /// Null when the type has none.
    static std::shared_ptr<TypeProxy> getTypeProxy(std::string_view typeName);

    /// The first proxy of a type stays; a later one is dropped.
    static void registerTypeProxy(const std::shared_ptr<TypeProxy>& proxy);

private:
    static std::vector<std::shared_ptr<TypeProxy>>& typeProxyList();
};
