#pragma once

// Which drives a spare list stands for.

#include "script/actioneers/drive_selection.h"

#include <optional>

/// The array that spares are chosen for: one of the tree, or one that a change is to make on its controller as the
/// change leaves that up to the array.
struct SpareTarget {
    Core::DevicePtr controller;
    /// That of its data drives.
    std::string interface;
    /// The spares that it has.
    TextList present;
    /// The spares of the controller's other arrays whose spares are dedicated, each as often as it serves one.
    TextList dedicatedSparesOfOthers;
    /// Null for one that is not made yet.
    Core::DevicePtr array = {};
    /// For one that is not made yet: the drives that are unassigned then, and the rebuild mode of each array whose
    /// spare a drive is then.
    const Core::DeviceList* unassigned = nullptr;
    const SpareModes* spareModes = nullptr;

    static SpareTarget of(const Core::DevicePtr& array);
};

/// Where a count looks for spares, and what it accepts. The two procedures differ in this.
struct SparePolicy {
    /// Identifiers, in the order in which they are tried.
    TextList candidates;
    /// Every spare must pass these, and a candidate must also be of the array's interface.
    SelectionRules rules;
    bool candidatesMustBeUnassigned = false;
    /// When too few candidates qualify, the report blames the spare list rather than the lack of drives.
    bool blamesListForShortage = false;
    /// Stands before the problems with a list of identifiers.
    std::string_view listProblemPrefix;

    /// A dedicated spare of another array is shared before a free drive is taken.
    static SparePolicy forConfigure(const SpareTarget& target, const std::string& mode);
    static SparePolicy forReconfigure(const Core::DevicePtr& array);
};

/// False for "NO" and for the empty list.
bool asksForSpares(const std::string& spareList);

/// The whole set that the array is to have; a count keeps its present spares first. Nothing after an error.
[[nodiscard]] std::optional<Core::DeviceList> selectSpares(const SpareTarget& target, const std::string& spareList,
                                                           const SparePolicy& policy, CError& errors);
