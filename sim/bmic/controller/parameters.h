#pragma once

#include "commands/payloads/controller_settings.h"
#include "sim/model/keys.h"

namespace Sim {

/// The state of a controller that holds its parameters as the host last set them. The pending modes are in modes.h.
struct Parameters {
    static constexpr std::string_view kKey = "parameters";

    CONTROLLER_PARAMETERS block{};

    Parameters();
    void describe(Keys& keys);
};

} // namespace Sim
