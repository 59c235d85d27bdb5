// The oracle of the stale failures of fuzz_server.h. A tool that honours how a command ended never reads the buffer of
// one that failed, so it must build the same tree whether the failure left stale bytes there or what the buffer held
// before. Where the two trees differ, it took bytes of a failed command as an answer: without the oracle that shows
// only as a wrong tree, since every buffer the tool hands a device is zeroed and every parse bounds-checked.

#pragma once

#include "core/fwd.h"
#include "fuzz/fuzz_server.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Fuzz {

/// What a tree shows: each device by its unique id, in the order of a walk that visits a parent before its children,
/// with the text of each attribute; a list or a map as the texts of its elements.
struct TreeView {
    struct Device {
        std::string uniqueId;
        std::map<std::string, std::string> attributes;

        bool operator==(const Device&) const = default;
    };

    std::vector<Device> devices;

    bool operator==(const TreeView&) const = default;
};

TreeView viewOf(const Core::Device& root);
/// A source that belongs to no tree, such as what an operation returned, as a device of its own.
void addView(TreeView& view, std::string name, const Core::AttributeSource& source);

/// The first place where the tree built over stale bytes differs from the one built over the kept buffer: the device,
/// the attribute and both values. Nothing when they agree.
std::optional<std::string> firstDifference(const TreeView& overStaleBytes, const TreeView& overKeptBuffer);

/// Prints the difference and the answers that ended in a stale failure, and aborts.
[[noreturn]] void reportStaleBytesTaken(const std::string& difference, const StaleAnswers& answers);

} // namespace Fuzz
