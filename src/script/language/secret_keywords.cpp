#include "script/language/secret_keywords.h"

#include "common/text.h"
#include "script/language/keyword_table.h"

#include <string>

namespace {

/// Where the first secret keyword in `text` ends, the longest of those that begin there.
std::optional<std::size_t> endOfFirstSecretKeyword(std::string_view text)
{
    const std::string upper = ToUpper(text);
    std::optional<std::size_t> start;
    std::size_t end = 0;
    for (const Keyword& keyword : keywordTable()) {
        if (!keyword.value.isSecret)
            continue;
        const std::size_t found = upper.find(keyword.name);
        if (found == std::string::npos)
            continue;
        if (!start || found < *start || (found == *start && found + keyword.name.size() > end)) {
            start = found;
            end = found + keyword.name.size();
        }
    }
    return start ? std::optional(end) : std::nullopt;
}

} // namespace

std::optional<std::string_view> secretKeywordOpening(std::string_view text)
{
    std::optional<std::string_view> opening;
    for (const Keyword& keyword : keywordTable()) {
        if (keyword.value.isSecret && text.starts_with(keyword.name) &&
            keyword.name.size() > opening.value_or("").size())
            opening = keyword.name;
    }
    return opening;
}

bool holdsSecretKeyword(std::string_view text)
{
    return endOfFirstSecretKeyword(text).has_value();
}

std::string_view upToSecretKeyword(std::string_view text)
{
    return text.substr(0, endOfFirstSecretKeyword(text).value_or(text.size()));
}
