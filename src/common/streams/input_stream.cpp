#include "common/streams/input_stream.h"

#include <algorithm>
#include <utility>

namespace Common {

InputStream& InputStream::operator>>(Reader reader)
{
    m_reader = reader;
    return *this;
}

InputStream& InputStream::operator>>(std::string& text)
{
    m_reader(*this, text);
    return *this;
}

bool StdioInputStream::isOpen() const
{
    return file() != nullptr;
}

bool StdioInputStream::isEOF() const
{
    return !isOpen() || std::feof(file()) || hasFailed();
}

bool StdioInputStream::hasFailed() const
{
    return isOpen() && std::ferror(file());
}

void StdioInputStream::readChar(std::string& text)
{
    text.clear();
    if (isEOF())
        return;

    if (const int character = std::fgetc(file()); character != EOF)
        text = static_cast<char>(character);
}

void StdioInputStream::doReadLine(std::string& text)
{
    if (isEOF())
        return;

    text.clear();
    for (int character = std::fgetc(file()); character != EOF && character != '\n'; character = std::fgetc(file())) {
        if (character != '\r' && text.size() <= lineLimit())
            text += static_cast<char>(character);
    }
}

void StdioInputStream::doReadBuffer(std::string& text)
{
    if (isEOF())
        return;

    text.clear();
    char chunk[BUFSIZ];
    while (!isEOF())
        text.append(chunk, std::fread(chunk, 1, sizeof(chunk), file()));
}

InputStreamFromFile::InputStreamFromFile(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}

void InputStreamFromBuffer::readChar(std::string& text)
{
    text = m_data.substr(0, 1);
    m_data.erase(0, 1);
}

void InputStreamFromBuffer::doReadLine(std::string& text)
{
    if (isEOF())
        return;

    const std::size_t end = std::min(m_data.find('\n'), m_data.size());
    text = m_data.substr(0, end > lineLimit() ? lineLimit() + 1 : end);
    m_data.erase(0, end + 1);
    if (m_data.starts_with('\r'))
        m_data.erase(0, 1);
}

void InputStreamFromBuffer::doReadBuffer(std::string& text)
{
    if (!isEOF())
        text = std::exchange(m_data, {});
}

} // namespace Common
