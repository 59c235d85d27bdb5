#pragma once

#include "script/actioneers/configure/logical_drive_section.h"

#include <vector>

/// A controller as the clearing of its configuration leaves it: no array, no logical drive, and every drive that an
/// array or a spare held unassigned. A configure script is tried on it section by section, with the rules that the
/// configure applies to the controller itself, and it takes on what each section builds, so that a script that could
/// not be built after the clearing is refused before it.
///
/// It knows the arrays by number, which the letters of their labels stand for, and the drives by their devices in the
/// tree from which it was made.
class ClearedController {
public:
    explicit ClearedController(const Core::DevicePtr& controller);

    const Core::DevicePtr& device() const { return m_controller; }
    const Core::DeviceList& unassigned() const { return m_unassigned; }

    int nextArrayNumber() const { return static_cast<int>(m_arrays.size()); }
    std::size_t arrayCount() const { return m_arrays.size(); }
    /// The array that an ARRAY statement names, or nothing.
    std::optional<std::size_t> findArray(const std::string& id) const;
    LogicalDriveNumbering numberingOf(std::size_t array) const;
    /// Why the controller takes no new array, or no new caching array, by its state, its limits or for want of a
    /// drive; empty where it does.
    std::string newArrayRefusal(bool isCaching = false) const;

    /// Its number.
    std::size_t addArray(const Core::DeviceList& drives, bool isCaching = false);
    /// One array with one logical drive for each drive.
    void addRaid0Arrays(const Core::DeviceList& drives);
    void addLogicalDrives(std::size_t array, std::uint16_t count);
    void takeDrives(const Core::DeviceList& drives);

private:
    Core::DevicePtr m_controller;
    Core::DeviceList m_unassigned;
    /// The numbers of each array's logical drives, as the tree gives them.
    std::vector<std::set<std::string>> m_arrays;
    std::uint16_t m_logicalDriveCount = 0;
    bool m_hasCachingArray = false;
};
