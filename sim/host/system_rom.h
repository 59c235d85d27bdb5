#pragma once

#include "os/rom/rom_records.h"
#include "sim/host/file_tree.h"
#include "sim/host/host_settings.h"

/// The host's firmware: UEFI variables, the ROM variables behind the health library, and the BIOS image.
namespace Sim {

void addRomFiles(FileTree& tree, const HostSettings& settings);

/// The name of the variable that the file at `path` stands for, if any.
std::optional<std::string> uefiVariableAt(const HostSettings& settings, const std::string& path);

/// `file` is the attributes followed by the data.
Platform::Error writeUefiVariable(HostSettings& settings, const std::string& name, ByteView file);

/// Yields 0 on success, as the health library does. A read leaves the bytes past the stored ones untouched.
int serveRomRequest(HostSettings& settings, int command, Core::SysMod::RomVariableRequest& request);

/// Only the first megabyte exists.
Platform::Error readHostMemory(const HostSettings& settings, std::uint64_t address, ByteSpan bytes);

} // namespace Sim
