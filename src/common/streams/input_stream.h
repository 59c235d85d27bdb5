#pragma once

#include "common/streams/data_buffer.h"
#include "common/streams/file_handle.h"

#include <string>

namespace Common {

/// A source of text. Choose a reader once, then extract: `stream >> InputStream::readLine >> line`.
class InputStream {
public:
    using Reader = void (*)(InputStream&, std::string&);

    static void readCharacter(InputStream& stream, std::string& text) { stream.readChar(text); }
    static void readLine(InputStream& stream, std::string& text) { stream.doReadLine(text); }

    /// All of the rest. A new stream uses this reader.
    static void readBuffer(InputStream& stream, std::string& text) { stream.doReadBuffer(text); }

    virtual ~InputStream() = default;

    InputStream& operator>>(Reader reader);
    InputStream& operator>>(std::string& text);

    virtual bool isOpen() const = 0;

    /// A line that runs past `characters` is kept only up to one character beyond, so that a caller can tell it by its
    /// length without holding it whole; the rest of it is passed over, and the next read gives the next line.
    void setLineLimit(std::size_t characters) { m_lineLimit = characters; }

    /// Also true for a stream that is not open or has failed.
    virtual bool isEOF() const = 0;

    /// Whether the input ended through a read error, so that some of it is missing.
    virtual bool hasFailed() const = 0;

    /// Empties `text` at the end of the input.
    virtual void readChar(std::string& text) = 0;

    // These two leave `text` alone when isEOF.
    virtual void doReadLine(std::string& text) = 0;
    virtual void doReadBuffer(std::string& text) = 0;

protected:
    std::size_t lineLimit() const { return m_lineLimit; }

private:
    Reader m_reader = readBuffer;
    std::size_t m_lineLimit = std::string::npos;
};

/// Input through stdio. Lines lose every carriage return. The end shows only to a read that finds nothing, so a last
/// line feed is followed by one more, empty, line.
class StdioInputStream : public InputStream {
public:
    bool isOpen() const override;
    bool isEOF() const override;
    bool hasFailed() const override;
    void readChar(std::string& text) override;
    void doReadLine(std::string& text) override;
    void doReadBuffer(std::string& text) override;

private:
    /// Null when not open.
    virtual std::FILE* file() const = 0;
};

class InputStreamFromFile final : public StdioInputStream {
public:
    explicit InputStreamFromFile(const std::string& path);

private:
    std::FILE* file() const override { return m_file.get(); }

    FileHandle m_file;
};

class InputStreamFromConsole final : public StdioInputStream {
private:
    std::FILE* file() const override { return stdin; }
};

/// Consumes a text. A line keeps its carriage returns, but one that follows the line feed belongs to the line end.
class InputStreamFromBuffer : public virtual DataBuffer, public virtual InputStream {
public:
    explicit InputStreamFromBuffer(std::string text) { m_data = std::move(text); }

    bool isOpen() const override { return true; }
    bool isEOF() const override { return m_data.empty(); }
    bool hasFailed() const override { return false; }
    void readChar(std::string& text) override;
    void doReadLine(std::string& text) override;
    void doReadBuffer(std::string& text) override;
};

} // namespace Common
