#pragma once

#include <map>
#include <string>

class CError;

/// The variables of a script, by name. A name includes its "$".
using SymbolTable = std::map<std::string, std::string>;

/// Whether an error may show the name. What looks like a variable can be a password that begins with "$".
enum class SymbolName { Reported, Withheld };

/// A later definition replaces an earlier one.
void defineSymbol(SymbolTable& symbols, const std::string& name, const std::string& value);

/// Reports an undefined name as an error, and gives the empty text for it.
std::string lookupSymbol(const SymbolTable& symbols, const std::string& name, CError& errors,
                         SymbolName inError = SymbolName::Reported);
