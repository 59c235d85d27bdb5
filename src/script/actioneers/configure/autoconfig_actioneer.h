#pragma once

#include "core/failed_commands.h"
#include "script/actioneers/actioneer.h"

/// Action= Configure with Method= Auto: lets each controller make logical drives of its unassigned drives and its free
/// space. Array sections are ignored, and -reset clears the first controller only.
class CAutoconfigActioneer final : public CActioneer {
public:
    using CActioneer::CActioneer;

    void run() override;

protected:
    bool clearsOnReset(const workPair& pair) const override;
    bool takesFreeDrivesInOrder() const override { return true; }

private:
    /// Whether the blocks' statements build on the controllers as -reset leaves them, or, where `from` is given, those
    /// of the blocks that it judges (see isJudgedFrom) as the clearing by statement leaves their controllers; reports
    /// as the run would where not.
    bool checkTakesWhenCleared(const JudgedFrom* from = nullptr);
    /// For a controller that its section sets to HBA mode: reports as the run would, and gives false.
    bool refuseInHbaMode();
    /// For a controller that refuses the automatic configuration for `reason`: reports as the run would, and gives
    /// false.
    bool refuseAutoConfigure(const std::string& reason);
    /// Whether the run clears the controller at this block, which is the first.
    bool resetsAt(const workPair& pair) const;
    bool sendsAnything(const workPair&) const override { return true; }
    bool configureController(const workPair& block);
    bool autoConfigureController(const Core::DevicePtr& controller);
    bool autoConfigure(const Core::DevicePtr& controller, bool assignSpares);
    bool checkNothingLeft(const Core::DevicePtr& controller, const Core::FailedCommands& before);
};
