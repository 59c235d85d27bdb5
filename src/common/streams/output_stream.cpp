#include "common/streams/output_stream.h"

#include "common/debug_log.h"
#include "common/text.h"

#include <algorithm>

namespace Common {
namespace {

void writeAndFlush(std::FILE* file, std::string_view data)
{
    if (!data.empty())
        std::fwrite(data.data(), 1, data.size(), file);
    std::fflush(file);
}

std::string_view upToTerminator(std::string_view data)
{
    return data.substr(0, data.find('\0'));
}

} // namespace

OutputStreamToFile::OutputStreamToFile(const std::string& path, bool append)
    : m_file(std::fopen(path.c_str(), append ? "ab" : "wb"))
{}

OutputStreamToFile::OutputStreamToFile(bool append) : OutputStreamToFile(GetApplicationName() + ".log", append) {}

void OutputStreamToFile::write(std::string_view data)
{
    if (isOpen())
        writeAndFlush(m_file.get(), data);
}

void OutputStreamToConsole::write(std::string_view data)
{
    writeAndFlush(stdout, upToTerminator(data));
}

void OutputStreamToLog::write(std::string_view data)
{
    DebugLog::write(DebugLog::kDefaultMask, upToTerminator(data));
}

std::size_t OutputStreamToBuffer::read(std::size_t offset, std::span<char> destination) const
{
    std::fill(destination.begin(), destination.end(), ' ');
    return offset < size() ? m_data.copy(destination.data(), destination.size(), offset) : 0;
}

} // namespace Common
