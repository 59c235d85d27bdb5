#pragma once

#include "sim/firmware/scsi.h"

namespace Sim {

/// What INQUIRY says of a unit.
struct Identity {
    std::string vendor;
    std::string product;
    std::string firmware;
    std::string serial;
};

/// A volume goes by the serial number of its controller.
Identity identityOf(const Unit& unit);

} // namespace Sim
