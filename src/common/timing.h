#pragma once

#include "common/convertible.h"

#include <cstdint>
#include <ctime>

namespace Common {

/// A moment, in local time.
class time : public Convertible {
public:
    /// Now.
    time();
    explicit time(std::time_t seconds);

    std::time_t seconds() const { return m_seconds; }
    const std::tm& local() const { return m_local; }

    /// "2011:04:07:13:05:09"
    std::string toString() const override;

    /// By a pattern of strftime.
    std::string format(const char* pattern) const;

private:
    std::time_t m_seconds;
    std::tm m_local{};
};

/// Measures the processor time of the process, not the time on the wall.
class Stopwatch {
public:
    Stopwatch() { restart(); }

    void restart();
    long double elapsedSeconds() const;

private:
    std::uint64_t m_start = 0;
};

void sleepMilliseconds(std::uint64_t milliseconds);

} // namespace Common
