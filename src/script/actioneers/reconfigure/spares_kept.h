#pragma once

// What becomes of an array's spares when an array section changes its data drives or the RAID levels of its logical
// drives. A spare must be of the array's interface and as large as its smallest drive, and it serves only an array
// that holds a fault tolerant logical drive (unless the controller activates spares predictively); a move, a shrink,
// a split, a join, a migration or a deletion can leave one of them out, and the controller then has it stand by for
// the array no longer. A spare that such a change takes is judged as a change of the array's spares would be.

#include "script/actioneers/sections.h"
#include "script/support/texts.h"

#include <string>

/// Where the section names the spares that the array is to have, refuses a change of its data drives or of its
/// logical drives that would leave one of them of no use, with the error that a configure script gets for an array in
/// that state; nothing is sent. True where the section names no spare, changes neither, or its outcome is not known
/// here, as the steps then report what they refuse.
[[nodiscard]] bool checkNamedSparesKept(const Section& section, const Core::DevicePtr& array, CError& errors);

/// Where the controller's block turns predictive spare activation off, refuses a section that names spares for an array
/// that has use for them only with it (of RAID 0 alone, or of one drive, once the section is done), with the error that
/// a configure script gets for it; nothing is sent. True where the block keeps the mode.
[[nodiscard]] bool checkNamedSparesKeptWithoutPrediction(const Section& block, CError& errors);

/// The spares of an array that its section means it to keep: those that it has, and once the spare step has run, those
/// that it leaves; so that those that the section's other changes take after all are named.
class KeptSpares {
public:
    /// A null array keeps none, and neither does one whose section deletes all its logical drives, and with them the
    /// array. Reports nothing.
    KeptSpares(const Section& section, const Core::DevicePtr& array, CError& errors);

    /// The spares that the array has, for a change of its controller that can take them: a spare activation mode
    /// without which a RAID 0 array has no use for them.
    explicit KeptSpares(const Core::DevicePtr& array);

    /// Once the spare step has given the array the spares that the section asks for: those are to stay.
    void keepPresent(const Core::DevicePtr& array);

    /// A warning for each of the spares that no longer stands by for the array, or that is of no use to it now where it
    /// was before, and why. The array is found again by its logical drives, whose numbers and label may have changed.
    void warnOfTaken(const Core::DevicePtr& controller, CError& errors) const;

private:
    void record(const Core::DevicePtr& array);

    std::string m_label;
    TextList m_spares;
    TextList m_volumes;
    bool m_wasOfUse = false;
};
