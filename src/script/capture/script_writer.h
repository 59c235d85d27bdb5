#pragma once

#include <string>
#include <string_view>

enum class CaptureForm { Ini, Xml };

/// What the two forms say for one thing. An empty text: that form leaves it out.
struct PerForm {
    std::string_view ini = {};
    std::string_view xml = {};
};

/// Appends the lines of a script to a text, in either form, so that each section is described only once. Nothing is
/// quoted or escaped. Only the XML form is indented.
class ScriptWriter {
public:
    ScriptWriter(std::string& text, CaptureForm form) : m_text(text), m_form(form) {}

    bool isXml() const { return m_form == CaptureForm::Xml; }

    /// A writer into the same text, for lines one tab further in, one tab further out, or at the margin.
    ScriptWriter inner() const { return at(m_depth + 1); }
    ScriptWriter outer() const { return at(m_depth - 1); }
    ScriptWriter unindented() const { return at(0); }

    /// `Keyword= id`, or `<Keyword ID="id">`. Returns the writer for what the section holds.
    ScriptWriter openSection(std::string_view keyword, std::string_view id) const;
    void closeSection(std::string_view keyword) const;

    /// `Keyword= value`, or `<Keyword>value</Keyword>`.
    void statement(std::string_view keyword, std::string_view value) const;
    void statement(PerForm keyword, std::string_view value) const;
    void statementUnlessEmpty(std::string_view keyword, std::string_view value) const;

    /// `; text`, or `<!-- text -->`.
    void comment(std::string_view text) const;

    /// The XML text brings its own blanks, since not all comments have one at both ends.
    void comment(PerForm text) const;

    void line(const std::string& content) const;

    /// Neither indented nor ended.
    void verbatim(PerForm text) const;

private:
    ScriptWriter at(int depth) const;
    std::string pick(PerForm wording) const { return std::string(isXml() ? wording.xml : wording.ini); }

    std::string& m_text;
    CaptureForm m_form;
    int m_depth = 0;
};
