#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace Common {

class OutputStream;

/// The trace of the library. A message reaches every sink whose mask shares a bit with its own; without a sink
/// nothing is even formatted. Any thread may write. A sink must not write to the log itself.
class DebugLog {
public:
    static constexpr int kDefaultMask = 1;

    static void addSink(int mask, std::shared_ptr<OutputStream> stream);
    static void clearSinks();

    /// Disabling keeps the sinks.
    static void enable();
    static void disable();

    /// Not disabled, and there is a sink.
    static bool isEnabled();

    static void write(int mask, std::string_view text, bool timeStamp = true, bool lineEnd = true);

    /// One line with a time stamp.
    [[gnu::format(printf, 2, 3)]] static void print(int mask, const char* pattern, ...);
    [[gnu::format(printf, 1, 2)]] static void print(const char* pattern, ...);

    /// Two header lines, then one line for each 16 bytes.
    static void hexDump(int mask, std::span<const std::uint8_t> bytes);
};

} // namespace Common
