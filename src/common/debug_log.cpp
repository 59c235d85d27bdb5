#include "common/debug_log.h"

#include "common/byte_view.h"
#include "common/format.h"
#include "common/hex.h"
#include "common/streams/output_stream.h"
#include "common/sync/mutex.h"
#include "common/timing.h"

#include <cctype>

namespace Common {
namespace {

using Synchronization::ScopedMutexLock;

struct Sink {
    int mask;
    std::shared_ptr<OutputStream> stream;
};

struct LogState {
    Synchronization::ProcessMutex mutex; ///< Guards the sinks, and keeps the pieces of a message together.
    std::vector<Sink> sinks;
};

LogState& logState()
{
    static LogState state;
    return state;
}

// Outside the state and its lock, so that a silent log costs two loads and may be asked even during exit.
std::atomic<bool> gDisabled{false};
std::atomic<bool> gHasSinks{false};

constexpr std::size_t kBytesPerRow = 16;
constexpr std::size_t kCharacterColumn = 54;

std::string hexDumpRow(std::size_t offset, ByteView row)
{
    std::string line = format(" %03zX  ", offset) + bytesToHex(row.span(), " ");
    line.resize(kCharacterColumn, ' ');
    for (const std::uint8_t byte : row)
        line += std::isprint(byte) ? static_cast<char>(byte) : '.';
    return line;
}

[[gnu::format(printf, 2, 0)]] void printArguments(int mask, const char* pattern, std::va_list arguments)
{
    if (DebugLog::isEnabled())
        DebugLog::write(mask, formatArguments(pattern, arguments));
}

} // namespace

void DebugLog::addSink(int mask, std::shared_ptr<OutputStream> stream)
{
    const ScopedMutexLock lock(logState().mutex);
    logState().sinks.push_back({mask, std::move(stream)});
    gHasSinks = true;
}

void DebugLog::clearSinks()
{
    const ScopedMutexLock lock(logState().mutex);
    logState().sinks.clear();
    gHasSinks = false;
}

void DebugLog::enable()
{
    gDisabled = false;
}
void DebugLog::disable()
{
    gDisabled = true;
}
bool DebugLog::isEnabled()
{
    return !gDisabled && gHasSinks;
}

void DebugLog::write(int mask, std::string_view text, bool timeStamp, bool lineEnd)
{
    if (!isEnabled())
        return;

    const ScopedMutexLock lock(logState().mutex);
    std::string message = timeStamp ? time().format("[%Y-%m-%d %H:%M:%S] ") : "";
    message.append(text).append(lineEnd ? "\n" : "");
    for (const Sink& sink : logState().sinks) {
        if (sink.mask & mask)
            sink.stream->write(message);
    }
}

void DebugLog::print(int mask, const char* pattern, ...)
{
    std::va_list arguments;
    va_start(arguments, pattern);
    printArguments(mask, pattern, arguments);
    va_end(arguments);
}

void DebugLog::print(const char* pattern, ...)
{
    std::va_list arguments;
    va_start(arguments, pattern);
    printArguments(kDefaultMask, pattern, arguments);
    va_end(arguments);
}

void DebugLog::hexDump(int mask, std::span<const std::uint8_t> bytes)
{
    if (!isEnabled())
        return;

    write(mask, "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF");
    write(mask, "      ----------------------------------------------------------------");
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerRow)
        write(mask, hexDumpRow(offset, ByteView(bytes).sub(offset, kBytesPerRow)));
}

} // namespace Common
