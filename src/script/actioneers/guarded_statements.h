#pragma once

// The statements whose guards judge from what discovery read: each promises to refuse what is in use, encrypted,
// waiting for its key, transforming or held by an array, or a change beside an array that is transforming; and a count
// or "*" of drives or spares, which takes free drives in the order that the boxes' drive maps give. Force, the
// way through that ClearConfigurationWithDataLoss= offers, judges nothing, and is not guarded. -offline is a way past
// encrypted volumes only: the encryption statements still judge whether one is being rekeyed or encoded.

class CError;
struct Section;

/// What a procedure does with the array sections of a block. A configure makes arrays: where the controller refuses
/// every new array for the state that kept its arrays unread, and the first section asks for a new one, the sections
/// act on nothing that nobody has seen, and their own steps refuse them for that state.
enum class ArraySections { Change, Make };

/// Whether the guard of some statement of the block cannot see its sources. Asked of every block before anything is
/// sent, and of each again after the rediscovery before it, where the statements of an earlier block may have changed
/// what its statements judge. Reports nothing; the caller says for which controller.
bool guardsSomethingUnseen(const Section& block, ArraySections arrays);

/// Reports 3002 for the first guard of the block that cannot see its source; for the case that guardsSomethingUnseen
/// holds.
void reportUnseenGuard(const Section& block, ArraySections arrays, CError& errors);
