#include "script/language/script.h"

#include "common/text.h"
#include "script/language/keyword_table.h"
#include "script/language/secret_keywords.h"
#include "script/support/numbers.h"
#include "script/support/texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace {

constexpr char kVariableMark = '$';

constexpr char kWithheldLine[] = "not shown, as it follows a secret keyword";
/// The line of every statement of the XML form.
constexpr int kXmlLine = 0;

std::string lineDetail(int line, const std::string& key, const std::string& value)
{
    return ", line " + std::to_string(line) + ": \"" + key + "= " + value + "\"";
}

/// The characters of a keyword. A key is upper-cased before it is looked up.
bool isKeywordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// How the error of an unknown key names it: the whole key as typed, as far as it could be a keyword, and of one that
/// may hold a secret only up to the secret keyword in it. A line without an equals sign after its keyword has its value
/// in the key, after a blank or a stray sign, or right after the keyword.
std::string_view shownName(std::string_view key)
{
    const std::string_view shown = readUnknownKey(key).shown;
    return shown.substr(0,
                        static_cast<std::size_t>(std::ranges::find_if_not(shown, isKeywordCharacter) - shown.begin()));
}

/// A key that is no keyword is an error, unless it is a comment or part of a port section: the capture of a mixed-mode
/// controller holds those, although a script cannot change a port.
///
/// The error leaves the value out: a misspelt password keyword is still followed by the password. It shows nothing of
/// a line that may be the rest of a secret.
bool passOverUnknownKey(const std::string& key, int line, LineText text, CError& errors)
{
    if (Command::isComment(key) || key == "PORT")
        return true;
    if (key == "PORTMODE") {
        errors.addLineWarning(CError::ParameterNotModifiable, line);
        return true;
    }
    if (text != LineText::Shown) {
        errors.addError(CError::InvalidCommand, ", line " + std::to_string(line) + ": " + kWithheldLine);
        return false;
    }
    const std::string shown(shownName(key));
    if (!readUnknownKey(key).mayHoldASecret || !Command::findKeyword(shown)) {
        errors.addError(CError::InvalidCommand, lineDetail(line, shown, ""));
        return false;
    }
    // What is shown is a keyword, whose statement would be read but for the rest of its key. The XML form has no
    // lines to name.
    const bool isXml = line == kXmlLine;
    errors.addError(CError::InvalidCommand, std::string(isXml ? ", " : ", line " + std::to_string(line) + ": ") + "\"" +
                                                shown + "= \" is withheld and not read, as the rest of its " +
                                                (isXml ? "tag" : "key") + " may hold a secret.");
    return false;
}

/// Whether `upper` is `text` with its ASCII letters upper-cased, as the reader makes a value of its raw value.
bool isUpperCased(std::string_view upper, std::string_view text)
{
    const auto upperCase = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return std::ranges::equal(upper, text, {}, {}, upperCase);
}

/// Whether `value` of a keyword that is no secret holds a second statement on the line, one that names a secret keyword
/// and that the first would swallow, or runs on from the key into one (`Encryption=Password= Qv3`). A free text may
/// name a secret keyword otherwise (a recovery question asking where a password is kept); no other value can.
bool swallowsSecret(const Keyword& keyword, const std::string& key, std::string_view value, std::string_view rawValue)
{
    const bool isFreeText = keyword.value.type == CommandType::STRING_VALUE;
    const auto holds = [&](std::string_view text) {
        return isFreeText ? holdsSecretStatement(text) : holdsSecretKeyword(text);
    };
    // The scan ignores letter case, so a value that is its raw value upper-cased is scanned once.
    return holds(rawValue) || (!isUpperCased(value, rawValue) && holds(value)) ||
           secretKeywordAcross(key, value, isFreeText).has_value();
}

/// What the errors show of the value of a keyword that is no secret: up to a secret keyword in it, or in it and the
/// key.
std::string shownValue(const std::string& key, std::string_view value)
{
    const std::string_view shown = upToSecretKeyword(value);
    const std::optional<std::size_t> across = secretKeywordAcross(key, value, false);
    return std::string(shown.substr(0, std::min(shown.size(), across.value_or(shown.size()))));
}

/// Where every text of a run stops showing the value of a statement that has been taken: a free text, as no other
/// value takes a secret keyword, stops at the end of one that runs into it from the key across the equals sign, or
/// from before it as the caller joins the cut (`runsInTo`), whichever ends first.
std::size_t shownLength(const Keyword& keyword, const std::string& key, std::string_view rawValue,
                        std::optional<std::size_t> runsInTo)
{
    if (keyword.value.isSecret || keyword.value.type != CommandType::STRING_VALUE)
        return std::string::npos;
    const std::optional<std::size_t> acrossTheSign = secretKeywordAcross(key, rawValue, false);
    return std::min(acrossTheSign.value_or(std::string::npos), runsInTo.value_or(std::string::npos));
}

/// Refuses a value that swallows a secret statement, shown up to the secret keyword.
bool refuseSecondSecret(const Keyword& keyword, const std::string& key, const std::string& value, int line,
                        CError& errors)
{
    errors.addError(keyword.errorCode, lineDetail(line, key, shownValue(key, value)));
    return false;
}

bool checkRange(const Keyword& keyword, const std::string& value)
{
    return !keyword.value.maximum || parseInteger(value) <= *keyword.value.maximum;
}

/// Replaces an option word by the value that it stands for.
bool acceptValue(const Keyword& keyword, std::string& value)
{
    // A name or a password would be cut short at a NUL on its way to the system or the controller.
    if (value.find('\0') != std::string::npos)
        return false;

    switch (keyword.value.type) {
    case CommandType::OPTION_VALUE:
        return keyword.value.options.match(value);
    case CommandType::INTEGER_VALUE:
        if (keyword.kind == CommandType::LOGICAL_DRIVE && value == OptionWord::kNext)
            return true;
        return isNumber(value) && checkRange(keyword, value);
    default:
        return true;
    }
}

/// A capture leaves the priorities empty when the controller reports none.
bool mayBeLeftEmpty(const Keyword& keyword)
{
    return keyword.kind == CommandType::REBUILD_PRIORITY || keyword.kind == CommandType::EXPAND_PRIORITY;
}

} // namespace

bool Command::processStatement(const std::string& key, std::string value, const std::string& rawValue, int line,
                               CError& errors, LineText text, std::optional<std::size_t> runsInTo)
{
    if (key.starts_with(kVariableMark)) {
        defineSymbol(m_symbols, key, value);
        return true;
    }

    const Keyword* keyword = findKeyword(key);
    if (!keyword)
        return passOverUnknownKey(key, line, text, errors);

    const bool isSecret = keyword->value.isSecret;
    if (!isSecret && swallowsSecret(*keyword, key, value, rawValue))
        return refuseSecondSecret(*keyword, key, value, line, errors);
    if (value.starts_with(kVariableMark)) {
        value = lookupSymbol(m_symbols, value, errors, isSecret ? SymbolName::Withheld : SymbolName::Reported);
        if (!isSecret && swallowsSecret(*keyword, key, value, value))
            return refuseSecondSecret(*keyword, key, value, line, errors);
    }

    if (value.empty() && mayBeLeftEmpty(*keyword))
        return true;

    if (!acceptValue(*keyword, value)) {
        errors.addError(keyword->errorCode, lineDetail(line, key, isSecret ? "" : shownValue(key, value)));
        return false;
    }

    if (keyword->section == CommandType::CONTROL_TYPE)
        setHeaderValue(*keyword, std::move(value));
    else
        addStatement(*keyword, value, rawValue, line, shownLength(*keyword, key, rawValue, runsInTo));
    return true;
}

bool Command::refuseWithoutValue(const std::string& key, int line, CError& errors, LineText text)
{
    const Keyword* keyword = findKeyword(key);
    if (!keyword)
        return passOverUnknownKey(key, line, text, errors);
    errors.addError(keyword->errorCode, lineDetail(line, key, ""));
    return false;
}

bool Command::refuseUpToSecretKeyword(const std::string& key, const std::string& value, std::size_t end, int line,
                                      CError& errors)
{
    const std::string_view shown = upToSecretKeyword(value);
    errors.addError(findKeyword(key)->errorCode,
                    lineDetail(line, key, std::string(shown.substr(0, std::min(shown.size(), end)))));
    return false;
}

bool Command::mayBeASecretKeyword(std::string_view key)
{
    const std::string name = ToUpper(Trim(key));
    const Keyword* keyword = findKeyword(name);
    return keyword ? keyword->value.isSecret : readUnknownKey(name).mayHoldASecret;
}

bool Command::isComment(std::string_view key)
{
    const std::string trimmed = Trim(key);
    return trimmed.empty() || trimmed.starts_with(';') || trimmed.starts_with('/');
}

const Keyword* Command::findKeyword(const std::string& key)
{
    const std::string name = ToUpper(key);
    for (const Keyword& keyword : keywordTable()) {
        if (keyword.name == name)
            return &keyword;
    }
    return nullptr;
}

void Command::setHeaderValue(const Keyword& keyword, std::string value)
{
    (keyword.kind == CommandType::ACTION ? m_action : m_method) = std::move(value);
}

void Command::addStatement(const Keyword& keyword, const std::string& value, const std::string& rawValue, int line,
                           std::size_t shownLength)
{
    if (m_blocks.empty() || keyword.kind == CommandType::CONTROLLER)
        m_blocks.emplace_back();

    m_blocks.back().push_back({
        .m_type = keyword.kind,
        .m_section = keyword.section,
        .m_valueType = keyword.value.type,
        .m_keyword = keyword.name,
        .m_text = keyword.value.type == CommandType::STRING_VALUE ? rawValue : value,
        .m_rawValue = rawValue,
        .m_errorCode = keyword.errorCode,
        .m_line = line,
        .m_isSecret = keyword.value.isSecret,
        .m_shownLength = shownLength,
    });
}

const Command::Block* Command::getBlock(std::size_t index) const
{
    return index < m_blocks.size() ? &m_blocks[index] : nullptr;
}

std::string Command::getBlockController(std::size_t index) const
{
    const Block* block = getBlock(index);
    return block && block->front().m_type == CommandType::CONTROLLER ? block->front().m_text : "";
}

void Command::dump() const
{
    constexpr char kSeparator[] = "\n------ Controller -----------------------------------------------";

    std::puts("--- Command:: ----");
    std::printf("Action = %s\n", m_action.c_str());
    std::printf("Method = %s\n", m_method.c_str());
    std::printf("Controllers defined in input file=%zu\n", m_blocks.size());
    for (const Block& block : m_blocks) {
        std::puts(kSeparator);
        for (const CommandType& statement : block)
            statement.print();
    }
    std::puts(kSeparator);
}
