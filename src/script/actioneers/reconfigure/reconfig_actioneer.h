#pragma once

#include "script/actioneers/actioneer.h"
#include "script/actioneers/reconfigure/spares_kept.h"

#include <string>
#include <vector>

/// Action= Reconfigure: changes arrays and logical drives that exist, and creates none. Sections are taken from the
/// last to the first, so that deleting or moving one thing does not shift those still to come. The first step that
/// fails ends the run; nothing is undone.
class CReconfigActioneer final : public CActioneer {
public:
    using CActioneer::CActioneer;

    void run() override;

private:
    /// Whether each block that `from` judges (see isJudgedFrom) takes what it asks for on its controller as the
    /// clearing by statement leaves it; reports as the run would where not.
    bool checkTakesWhenCleared(const JudgedFrom& from);
    bool reconfigureController(const workPair& block);
    bool applyArraySection(const Section& section);
    bool applyArrayChanges(const Section& section, KeptSpares& kept);
    /// Notes the volume in `askedForCache` where the section asks for the cache.
    bool applyLogicalDriveSection(const Section& section, const Core::DevicePtr& array,
                                  std::vector<std::string>& askedForCache);

    /// Counted from 0, or "NEXT".
    static std::string getLogicalDriveId(const Section& section);
};
