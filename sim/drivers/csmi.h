#pragma once

#include "sim/model/keys.h"

namespace Sim {

/// The state of a `Device` that the CSMI pause and resume requests switch.
struct CsmiActivity {
    bool paused = false;

    void describe(Keys& keys) { keys("backgroundActivityPaused", paused); }
};

} // namespace Sim
