#include "script/support/symbols.h"

#include "script/errors/error_collector.h"
#include "script/language/secret_keywords.h"

namespace {

/// The message of this code does not fit, but it is the code that callers of the tool know.
constexpr CError::errorTypes kUndefinedSymbol = CError::TooManyTransformations;

} // namespace

void defineSymbol(SymbolTable& symbols, const std::string& name, const std::string& value)
{
    symbols[name] = value;
}

std::string lookupSymbol(const SymbolTable& symbols, const std::string& name, CError& errors, SymbolName inError)
{
    if (const auto symbol = symbols.find(name); symbol != symbols.end())
        return symbol->second;

    errors.addError(kUndefinedSymbol,
                    "undefined symbol: " +
                        (inError == SymbolName::Reported ? std::string(upToSecretKeyword(name)) : ""));
    return "";
}
