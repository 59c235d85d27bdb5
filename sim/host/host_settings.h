#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// An entry of the BIOS's table of boot devices.
struct BootDevice {
    std::uint16_t type = 0;
    std::string description;

    void describe(Keys& keys);
};

/// The state of a `Machine` that belongs to its operating system and its system ROM.
struct HostSettings {
    static constexpr std::string_view kKey = "host";

    unsigned userId = 0;
    std::vector<std::string> semaphores; ///< Those that another process holds.
    std::optional<std::int64_t> time;    ///< When each run begins, in seconds since the epoch. Empty: the real time.
    bool randomSourceFails = false;      ///< The secure random source gives nothing.
    bool threadsRefused = false;         ///< No new thread can be started.

    bool uefi = false;
    std::string healthLibrary; ///< Its version, as in "3.0". Empty when it is not installed.
    std::map<std::string, Bytes> romVariables;
    std::map<std::string, Bytes> uefiVariables; ///< Of the maker's GUID, and without their attributes.
    std::vector<BootDevice> bootDevices;

    // Changes to the file system that the machine would otherwise have, by path.
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> links;
    std::vector<std::string> absent;

    void describe(Keys& keys);
};

} // namespace Sim
