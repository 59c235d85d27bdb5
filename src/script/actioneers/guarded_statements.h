#pragma once

// The statements whose guards judge from what discovery read: each promises to refuse what is in use, encrypted,
// waiting for its key, transforming or held by an array, or a change beside an array that is transforming. Force, the
// way through that ClearConfigurationWithDataLoss= offers, judges nothing, and is not guarded. -offline is a way past
// encrypted volumes only: the encryption statements still judge whether one is being rekeyed or encoded.

#include "core/fwd.h"
#include "script/language/statement.h"

class CError;
struct Section;

/// Asked before anything is sent: whether the guard of some statement of the block cannot see its sources. Reports
/// nothing; the caller says for which controller.
bool guardsSomethingUnseen(const Section& block);
