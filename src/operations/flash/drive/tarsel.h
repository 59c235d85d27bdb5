#pragma once

#include "commands/payloads/firmware_update.h"
#include "common/byte_view.h"
#include "core/fwd.h"

#include <string>

/// Builds the package of a deferred firmware update: a header with checksums, a status section, a request that says
/// which device it is for, the instructions that the controller will run against that device, and the image.
///
/// A subclass says who the device is, and may add instructions.
class Tarsel {
public:
    // See tarsel_instructions.h.
    struct ScsiInstruction;
    struct RequestSenseInstruction;
    struct TestUnitReadyInstruction;
    struct StartStopUnitInstruction;
    struct WriteBufferInstruction;
    struct CtrlInstruction;
    struct CtrlSleepInstruction;
    struct CtrlBusDeviceResetInstruction;

    struct Download {
        Common::ByteView image;
        std::uint8_t mode = 0;       ///< Of WRITE BUFFER.
        std::uint32_t chunkSize = 0; ///< Unused in the modes that send the image whole.
        bool activate = false;       ///< Marks the request, and the activation of a deferred mode.

        /// The bytes that one WRITE BUFFER carries at most.
        std::size_t transferSize() const;
    };

    virtual ~Tarsel() = default;

    /// Replaces the package. False, leaving none, when a chunk size of 0 would never get through the image.
    [[nodiscard]] bool build(Core::DevicePtr device, const Download& download);

    Common::ByteView getPackage() const { return m_package; }
    std::size_t getPackageSize() const { return m_package.size(); }
    std::string toString() const { return describePackage(m_package); }

    /// A listing of a package, or of the status and request sections that a controller reports.
    static std::string describePackage(Common::ByteView package);

    /// Two heading lines and a line for each 16 bytes, the hexadecimal column from right to left.
    static std::string dumpBytes(Common::ByteView bytes);

protected:
    static constexpr std::uint32_t kSignature = 0x436C4272;
    static constexpr std::uint8_t kScsiTag = 'S';
    static constexpr std::uint8_t kControllerTag = 'C';
    static constexpr std::size_t kInstructionSize = sizeof(DDFF_SCSI_INST);

    /// The download itself. An override calls this first.
    virtual void buildInstructions(const Download& download);
    void addInstruction(const DDFF_SCSI_INST& instruction);
    void addInstruction(const DDFF_CTRL_INST& instruction);

    virtual std::string getDriveModel() const { return {}; }
    virtual std::string getFirmwareRevision() const { return {}; }
    virtual std::string getSerialNumber() const { return {}; }

    /// The least version of the controller's update engine that can reach the device.
    virtual std::string getInterface() const { return {}; }

    /// That of the new firmware.
    virtual std::string getVersion() const { return getFirmwareRevision(); }
    virtual std::string getSoftwareId() const;

    const Core::DevicePtr& getDevice() const { return m_device; }
    std::string getDeviceAttribute(std::string_view name) const;

private:
    void fillStatus(DDFF_STATUS& status) const;
    void fillRequest(DDFF_REQUEST& request, bool activate) const;
    void fillIdentity(DDFF_REQUEST& request) const;
    void fillHeader(std::size_t imageSize);

    Core::DevicePtr m_device;
    Common::Bytes m_instructions;
    Common::Bytes m_package;
};
