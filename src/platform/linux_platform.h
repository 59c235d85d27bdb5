#pragma once

#include "platform/platform.h"

/// The real machine. Holds no state.
class LinuxPlatform : public Platform {
public:
    unsigned effectiveUserId() override;
    Result<SystemName> systemName() override;
    Error randomBytes(std::span<std::uint8_t> bytes) override;
    void exitImmediately(int status) override;

    std::time_t time() override;
    std::uint64_t processorMicroseconds() override;
    void sleepMicroseconds(std::uint64_t duration) override;
    Result<pthread_t> startThread(void* (*body)(void*), void* argument) override;

    Result<Semaphore> openSemaphore(const char* name, SemaphoreMode mode, unsigned initialCount) override;
    Error waitSemaphore(Semaphore semaphore) override;
    Error tryWaitSemaphore(Semaphore semaphore) override;
    Result<int> semaphoreCount(Semaphore semaphore) override;
    Error postSemaphore(Semaphore semaphore) override;
    Error closeSemaphore(Semaphore semaphore) override;
    Error unlinkSemaphore(const char* name) override;

    Result<FileStatus> linkStatus(const std::string& path) override;
    bool pathExists(const std::string& path) override;
    Result<std::string> readLink(const std::string& path) override;
    Result<std::string> realPath(const std::string& path) override;
    Result<std::vector<std::string>> listDirectory(const std::string& path) override;
    Error makeCharacterDevice(const std::string& path, DeviceNumber device) override;
    Error removeFile(const std::string& path) override;
    Result<std::string> readFile(const std::string& path) override;
    Error writeFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    Error reserveFileSpace(int fd, std::uint64_t bytes) override;

    Result<int> openNode(const std::string& path, NodeAccess access) override;
    void closeNode(int fd) override;
    Result<int> ioctl(int fd, std::uint32_t request, void* argument) override;
    Result<int> ioctlWithData(int fd, std::uint32_t request, void* record, std::size_t addressOffset,
                              std::span<std::uint8_t> data) override;

    Result<std::uint32_t> zcissDriverVersion(int fd) override;
    Result<ZcissPciInfo> zcissPciInfo(int fd) override;
    Result<ZcissLunInfo> zcissLunInfo(int fd) override;

    Error readPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes) override;
    Error copyMappedPhysicalMemory(std::uint64_t address, std::span<std::uint8_t> bytes) override;

    Library openLibrary(const std::string& path) override;
    void* findSymbol(Library library, const char* name) override;
    void closeLibrary(Library library) override;
};
