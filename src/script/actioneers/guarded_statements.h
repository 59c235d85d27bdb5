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

/// Reports 3002 for the first guard of the block that cannot see its source, naming the array where that source is the
/// state of one; for the case that guardsSomethingUnseen holds.
void reportUnseenGuard(const Section& block, CError& errors);

/// Asked at the step of the block's statement of `kind`, after the rediscovery before it. Where that statement is
/// guarded and its sources below `scope` (the controller, or the array that the step changes) were not seen, reports
/// 3002 and gives false; true otherwise, and without the statement.
[[nodiscard]] bool checkGuardedStatement(const Section& block, CommandType::eCommand kind, const Core::DevicePtr& scope,
                                         CError& errors);

/// As checkGuardedStatement, for the statement that opens an array section, scoped to the array that it names where
/// the tree shows one, and to the controller otherwise.
[[nodiscard]] bool checkGuardedArraySection(const Section& section, CError& errors);
