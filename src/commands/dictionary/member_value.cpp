#include "commands/dictionary/member_value.h"

#include "commands/dictionary/type_proxy.h"

namespace {

constexpr const char* kUnknownType = "[unknown]";
constexpr std::string_view kArraySuffix = " []";

bool isStructure(std::string_view type)
{
    if (type.ends_with(kArraySuffix))
        type.remove_suffix(kArraySuffix.size());
    return findStructure(type, nullptr).found();
}

std::shared_ptr<TypeProxy> proxyFor(const MemberInstance& member)
{
    if (auto proxy = TypeProxyFactory::getTypeProxy(member.type))
        return proxy;
    return std::make_shared<HexTypeProxy>(kUnknownType);
}

uint8_t* addressOf(const StructureHandle& structure, const MemberInstance& member)
{
    return static_cast<uint8_t*>(structure.data) + member.offset;
}

} // namespace

std::optional<MemberInfo> getMemberInfo(const StructureHandle& structure, std::string_view member)
{
    const MemberInstance* record = findMember(structure, member);
    if (!record)
        return std::nullopt;

    const bool nested = isStructure(record->type);
    return MemberInfo{nested ? record->type : proxyFor(*record)->typeName(), record->size, record->offset, nested};
}

std::string getMemberValue(const StructureHandle& structure, std::string_view member)
{
    const MemberInstance* record = findMember(structure, member);
    return record ? proxyFor(*record)->toString(addressOf(structure, *record), record->size) : std::string();
}

void setMemberValue(const StructureHandle& structure, std::string_view member, std::string_view text)
{
    if (const MemberInstance* record = findMember(structure, member))
        proxyFor(*record)->fromString(addressOf(structure, *record), record->size, text);
}
