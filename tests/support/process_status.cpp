#include "tests/support/process_status.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace Testing {
namespace {

/// The line of the task's file in /proc that begins with `key`, without it; an empty one where there is none.
std::string statusLine(pid_t task, const std::string& file, const std::string& key = "")
{
    std::ifstream status("/proc/" + std::to_string(task) + "/" + file);
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key))
            return line.substr(key.size());
    }
    return "";
}

bool hasInMask(pid_t task, const std::string& key, int signalNumber)
{
    const std::string mask = statusLine(task, "status", key);
    return !mask.empty() && ((std::stoull(mask, nullptr, 16) >> (signalNumber - 1)) & 1U) != 0;
}

} // namespace

bool sleepsIn(pid_t task, std::initializer_list<long> systemCalls)
{
    const std::string call = statusLine(task, "syscall");
    const std::string state = statusLine(task, "stat");
    const std::size_t name = state.rfind(')');
    return std::ranges::any_of(systemCalls,
                               [&](long number) { return call.starts_with(std::to_string(number) + " "); }) &&
           name != std::string::npos && state.substr(name).starts_with(") S");
}

bool isPending(pid_t task, int signalNumber)
{
    return hasInMask(task, "SigPnd:\t", signalNumber) || hasInMask(task, "ShdPnd:\t", signalNumber);
}

bool blocks(pid_t task, int signalNumber)
{
    return hasInMask(task, "SigBlk:\t", signalNumber);
}

} // namespace Testing
