#pragma once

#include "script/language/statement.h"
#include "script/support/symbols.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Keyword;

/// Whether the errors of a line may show what it holds. The first statement after a line that names a secret keyword
/// may be the rest of that keyword's value, however many blank or comment lines lie between, and is shown only where
/// it is a statement that the script language knows.
enum class LineText { Shown, Withheld };

/// A script: checks statements against the keyword table and keeps the accepted ones, one block for each controller.
class Command {
public:
    /// Statements in script order. A CONTROLLER statement opens a block; only the first block can lack one. Arrays and
    /// logical drives are not blocks of their own.
    using Block = std::vector<CommandType>;

    /// Takes the next statement. `key` and `value` come trimmed and in upper case, `rawValue` trimmed and as written.
    /// False when the statement is rejected, which has then been reported. An undefined variable is reported too, but
    /// only stands for the empty value, which the keyword may accept. A free text may take a secret keyword that runs
    /// into it across the equals sign from the key, or, in the XML form, ends at `runsInTo` of `rawValue` from the tag
    /// and what came before: every text of a run shows its value only up to there.
    [[nodiscard]] bool processStatement(const std::string& key, std::string value, const std::string& rawValue,
                                        int line, CError& errors, LineText text = LineText::Shown,
                                        std::optional<std::size_t> runsInTo = std::nullopt);

    /// Refuses a statement whose value cannot be known with the error of its keyword, naming nothing of the value; an
    /// unknown key is reported as by `processStatement`. False, unless the key is a comment.
    [[nodiscard]] bool refuseWithoutValue(const std::string& key, int line, CError& errors,
                                          LineText text = LineText::Shown);

    /// Refuses a statement of a keyword without a secret into whose value a secret keyword runs on from the key, ending
    /// at `end` of the value, with the error of its keyword: the value is shown up to there, or up to an earlier secret
    /// keyword in it. False.
    [[nodiscard]] bool refuseUpToSecretKeyword(const std::string& key, const std::string& value, std::size_t end,
                                               int line, CError& errors);

    /// Whether a key names a secret keyword, or is no keyword and may hold one mistyped at most once
    /// (`readUnknownKey`). What follows such a key may be its secret.
    static bool mayBeASecretKeyword(std::string_view key);

    /// The values of the last ACTION and METHOD statements; empty without one.
    const std::string& action() const { return m_action; }
    const std::string& method() const { return m_method; }

    const std::vector<Block>& blocks() const { return m_blocks; }
    std::size_t getBlockCount() const { return m_blocks.size(); }

    /// Null when there is no such block.
    const Block* getBlock(std::size_t index) const;

    /// The value of the block's CONTROLLER statement; empty when there is none.
    std::string getBlockController(std::size_t index) const;

    /// Lists the statements on standard output, without their secrets.
    void dump() const;

    /// Prints the keyword help on standard output.
    static void printSyntax();

    /// Whether a line with this key is a comment: blank, or beginning with ';' or '/'.
    static bool isComment(std::string_view key);

    /// Ignores letter case. Null for an unknown key.
    static const Keyword* findKeyword(const std::string& key);

private:
    static void printSectionSyntax(CommandType::eSectionType section);

    void setHeaderValue(const Keyword& keyword, std::string value);
    void addStatement(const Keyword& keyword, const std::string& value, const std::string& rawValue, int line,
                      std::size_t shownLength);

    std::vector<Block> m_blocks;
    std::string m_action;
    std::string m_method;
    SymbolTable m_symbols;
};
