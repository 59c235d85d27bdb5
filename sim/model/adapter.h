#pragma once

#include "sim/model/device.h"

namespace Sim {

/// A PCI function with storage devices behind it. On its own it is a host bus adapter or an NVMe controller.
struct Adapter {
    unsigned slot = 0;
    std::string driver = "mpt2sas";
    std::string serial; ///< Made up from the slot when empty.
    std::string firmware = "1.00";

    std::uint8_t pciBus = 0;    ///< Handed out in order, from 3, when 0.
    std::string pciId;          ///< Vendor and device, as 8 hexadecimal digits. Empty: what suits the driver or model.
    std::string pciSubsystemId; ///< Likewise.

    std::vector<Device> devices; ///< "drives" in the machine file.

    /// Null when there is none.
    Device* findDevice(unsigned number);
    const Device* findDevice(unsigned number) const;
    Device* findDevice(const SasAddress& address);

    /// The address of the adapter's own phys.
    SasAddress sasAddress() const;

    void describe(Keys& keys);

protected:
    void describeBoard(Keys& keys);
};

} // namespace Sim
