#pragma once

#include "script/errors/error_collector.h"
#include "script/language/statement_kinds.h"

#include <string>
#include <string_view>

/// One accepted statement of a script.
struct CommandType {
    enum eCommand {
#define ENUMERATOR(name) name,
        STATEMENT_KINDS(ENUMERATOR)
#undef ENUMERATOR
    };

    enum eSectionType {
        XML_TYPE,
        CONTROL_TYPE,
        CONTROLLER_TYPE,
        ARRAY_TYPE,
        LOGICAL_DRIVE_TYPE,
        INITIATOR_TYPE,
        PORT_TYPE
    };

    enum eValueType {
        OPTION_VALUE,  ///< One of the keyword's option words, in any letter case; stored as the value it stands for.
        TEXT_VALUE,    ///< Any text; stored in upper case.
        STRING_VALUE,  ///< Any text; stored as written, so variables are not replaced in it.
        INTEGER_VALUE, ///< Decimal digits, any number of them.
    };

    eCommand m_type = ACTION;
    eSectionType m_section = CONTROL_TYPE;
    eValueType m_valueType = TEXT_VALUE;
    std::string_view m_keyword; ///< In upper case.
    std::string m_text;         ///< The value, after variables and option words have been replaced.
    std::string m_rawValue;     ///< The value as written. A message quotes printableValue() instead.
    CError::errorTypes m_errorCode = CError::InvalidOption; ///< Reports a bad value of this keyword.
    int m_line = 0;                                         ///< Counts from 1; always 0 in the XML form.
    bool m_isSecret = false; ///< The value is a password, a recovery answer or a master key.
    /// Where in the value a secret keyword ends that runs into it from its key, or in the XML form from its tag or what
    /// came before: a free text may take one that no equals sign follows. Past the end of any value where none does.
    std::size_t m_shownLength = std::string::npos;

    /// The name of a kind.
    static std::string_view eCommandString(eCommand kind);

    /// The value as written; empty for a secret, and cut after a secret keyword that a free text names.
    std::string printableValue() const;

    /// What any text of a run shows of `text`, the value from `from` on or what a step made of it: up to the end of the
    /// first secret keyword in it, and no further than `m_shownLength`. Nothing of a secret's.
    std::string shown(std::string_view text, std::size_t from = 0) const;

    /// "KIND = value as written", for error details.
    std::string toString() const;

    /// Writes one line of the debug listing to standard output.
    void print() const;
};
