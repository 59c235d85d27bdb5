#pragma once

#include <array>
#include <cstdint>

/// What the host's firmware and the maker's health library expect of us.
namespace Core::SysMod {

// The ROM environment variables

inline constexpr char kControllerVariable[] = "ZLHRRAC";
inline constexpr char kBootRecordVariable[] = "ZLHORD";
inline constexpr char kBootOrderVariable[] = "ZLHIPL";

// UEFI

struct EfiGuid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;
};

/// The maker's GUID is not published. This one stands in for it: 76580001-5d1c-4e0b-9a37-52616964436f.
inline constexpr EfiGuid kMakerVendorGuid{0x76580001, 0x5D1C, 0x4E0B, {0x9A, 0x37, 0x52, 0x61, 0x69, 0x64, 0x43, 0x6F}};

// The health library

inline constexpr char kHealthLibraryPath[] = "/usr/lib/libvxmonintrfc.so";
inline constexpr char kHealthRomNode[] = "/dev/zlmhealth/crom";
inline constexpr int kReadRomVariable = 1;
inline constexpr int kWriteRomVariable = 2;

struct RomVariableRequest {
    std::array<char, 256> name;
    std::uint32_t reserved;
    std::uint32_t length; ///< The length asked for; after a read, the length that the library reports.
    std::array<std::uint8_t, 256> data;
};
static_assert(sizeof(RomVariableRequest) == 520);

using HealthOpenEntry = int (*)(const char* path, int mode); ///< vxOpenRequest; -1 on failure.
using HealthCloseEntry = void (*)(int handle);               ///< vxCloseRequest

/// vxIoctlRequest, up to major version 2 and from version 3 on; 0 on success.
using HealthRequestEntry = int (*)(int handle, int command, RomVariableRequest* request);
using HealthSizedRequestEntry = int (*)(int handle, int command, RomVariableRequest* request, int size);

} // namespace Core::SysMod
