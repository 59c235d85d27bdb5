#include "common/timing.h"

#include "common/format.h"
#include "platform/platform.h"

namespace Common {

time::time() : time(Platform::current().time()) {}

time::time(std::time_t seconds) : m_seconds(seconds)
{
    localtime_r(&m_seconds, &m_local);
}

std::string time::toString() const
{
    return Common::format("%04d:%02d:%02d:%02d:%02d:%02d", m_local.tm_year + 1900, m_local.tm_mon + 1, m_local.tm_mday,
                          m_local.tm_hour, m_local.tm_min, m_local.tm_sec);
}

std::string time::format(const char* pattern) const
{
    char text[256];
    return {text, std::strftime(text, sizeof(text), pattern, &m_local)};
}

void Stopwatch::restart()
{
    m_start = Platform::current().processorMicroseconds();
}

long double Stopwatch::elapsedSeconds() const
{
    return static_cast<long double>(Platform::current().processorMicroseconds() - m_start) / 1'000'000;
}

void sleepMilliseconds(std::uint64_t milliseconds)
{
    Platform::current().sleepMicroseconds(milliseconds * 1000);
}

} // namespace Common
