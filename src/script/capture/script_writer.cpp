#include "script/capture/script_writer.h"

ScriptWriter ScriptWriter::at(int depth) const
{
    ScriptWriter writer = *this;
    writer.m_depth = depth;
    return writer;
}

ScriptWriter ScriptWriter::openSection(std::string_view keyword, std::string_view id) const
{
    if (isXml())
        line("<" + std::string(keyword) + " ID=\"" + std::string(id) + "\">");
    else
        statement(keyword, id);
    return inner();
}

void ScriptWriter::closeSection(std::string_view keyword) const
{
    if (isXml())
        line("</" + std::string(keyword) + ">");
}

void ScriptWriter::statement(std::string_view keyword, std::string_view value) const
{
    statement({.ini = keyword, .xml = keyword}, value);
}

void ScriptWriter::statement(PerForm keyword, std::string_view value) const
{
    const std::string name = pick(keyword);
    if (name.empty())
        return;
    line(isXml() ? "<" + name + ">" + std::string(value) + "</" + name + ">" : name + "= " + std::string(value));
}

void ScriptWriter::statementUnlessEmpty(std::string_view keyword, std::string_view value) const
{
    if (!value.empty())
        statement(keyword, value);
}

void ScriptWriter::comment(std::string_view text) const
{
    comment({.ini = text, .xml = " " + std::string(text) + " "});
}

void ScriptWriter::comment(PerForm text) const
{
    const std::string body = pick(text);
    if (!body.empty())
        line(isXml() ? "<!--" + body + "-->" : "; " + body);
}

void ScriptWriter::verbatim(PerForm text) const
{
    m_text += pick(text);
}

void ScriptWriter::line(const std::string& content) const
{
    if (isXml())
        m_text.append(m_depth, '\t');
    m_text += content + "\n";
}
