#pragma once

#include "common/streams/data_buffer.h"
#include "common/streams/file_handle.h"

#include <span>
#include <string>
#include <string_view>

namespace Common {

/// A sink for traces and dumps. Failures are not reported.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void write(std::string_view data) = 0;
};

/// Flushes after every write. Writes nothing when the file could not be opened.
class OutputStreamToFile final : public OutputStream {
public:
    OutputStreamToFile(const std::string& path, bool append);

    /// The application's own log file, in the current directory.
    explicit OutputStreamToFile(bool append);
    explicit OutputStreamToFile(const char*) = delete; // A path alone would convert to the flag.

    bool isOpen() const { return m_file != nullptr; }
    void write(std::string_view data) override;

private:
    FileHandle m_file;
};

class OutputStreamToConsole final : public OutputStream {
public:
    void write(std::string_view data) override;
};

/// Each write is one line of the debug log, which this stream must therefore never be a sink of.
class OutputStreamToLog final : public OutputStream {
public:
    void write(std::string_view data) override;
};

class OutputStreamToBuffer : public virtual DataBuffer, public virtual OutputStream {
public:
    void write(std::string_view data) override { m_data += data; }

    const std::string& getBuffer() const { return m_data; }
    const char* getData() const { return m_data.c_str(); }
    std::size_t size() const { return m_data.size(); }
    bool empty() const { return m_data.empty(); }
    void clear() { m_data.clear(); }

    /// Copies from `offset` on without consuming, fills the rest of `destination` with spaces, returns the count
    /// copied.
    std::size_t read(std::size_t offset, std::span<char> destination) const;
};

} // namespace Common
