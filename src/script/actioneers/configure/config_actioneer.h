#pragma once

#include "operations/config/spares/spare_candidates.h"
#include "operations/encryption/roles.h"
#include "script/actioneers/actioneer.h"
#include "script/actioneers/controller/preparation.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ClearedController;
struct PreparationSoFar;
struct CheckedSection;
struct LogicalDriveRequest;

/// Action= Configure with Method= Custom: builds the arrays and logical drives that the script describes, in its
/// order. The first step that fails ends the run; what has been built by then stays.
class CConfigActioneer final : public CActioneer {
public:
    using CActioneer::CActioneer;

    void run() override;

private:
    ArraySections arraySections() const override { return ArraySections::Make; }

    /// Whether every block builds on its controller as -reset leaves it, or, where `from` is given, each block that it
    /// judges (see isJudgedFrom) as the clearing by statement leaves the controller; reports as the configure would
    /// where not.
    bool checkBuildsWhenCleared(const JudgedFrom* from = nullptr);
    bool checkBuildsOn(ClearedController& controller, PreparationSoFar& prepared, const workPair& block);
    bool checkArrayBuildsOn(ClearedController& controller, const PreparationSoFar& prepared, const workPair& block,
                            const Section& section);
    bool checkPlaintextOn(const ClearedController& controller, const PreparationSoFar& prepared, const workPair& block,
                          const LogicalDriveRequest& request);
    bool takesPlaintextRight(Schema::ArrayController& rehearsed, const LogicalDriveRequest& request);
    bool refuseInHbaMode(const ClearedController& controller, std::size_t array, const Section& section);
    bool judgeVolatileKeysOn(const ClearedController& controller, const PreparationSoFar& prepared,
                             const workPair& block, int number, const Section& section,
                             const LogicalDriveRequest& request);
    /// An operation's rule on the controller, testing the rights of the role that is logged in or taking them to be
    /// granted.
    using RuleOnView = std::function<Core::FilterReturn(Rights)>;
    using VerdictChoice = std::function<Core::FilterReturn(const RuleOnView&, const Core::FilterReturn&)>;
    bool judgeVolatileKeysOf(std::shared_ptr<Schema::LogicalDrive> made, Core::Device* view,
                             const ClearedController& controller, int number, const Section& section,
                             const VerdictChoice& judge);
    bool checkCachingOn(const ClearedController& controller, CheckedSection& section);
    bool checkSparesOn(ClearedController& controller, std::size_t array, const Section& section,
                       const std::vector<std::string>& levels);
    static void restoreSpareActivationOn(ClearedController& controller, const workPair& block);
    static std::optional<Operations::PlannedArray> planArray(const ClearedController& controller, std::size_t array,
                                                             const Section& section,
                                                             const std::vector<std::string>& levels);
    bool configureController(const workPair& block);
    bool resetOnce(const workPair& block, SentBeforeClearing& sent);
    bool configureArrays(const workPair& block);
    bool checkVolatileKeyRights(const workPair& block, const Sections& sections);
    bool configureArray(const workPair& block, const Section& section);
    bool configureRaid0Arrays(const workPair& block, const Section& section);
    Core::DevicePtr findOrCreateArray(const Section& section);
    bool fillArray(const workPair& block, const Section& section, const Core::DevicePtr& array);
    bool restoreSpareActivation(const workPair& block);
    void restoreSpareActivationAfterFailure(const workPair& block, bool madeFirstLogicalDrive);

    /// The later block whose boot password -reset has given before it cleared, as unlockingBeforeClearing chose it.
    const workPair* m_unlockedBeforeClearing = nullptr;
    /// What resetForBlock has sent of that block's step.
    SentBeforeClearing m_sentByUnlocking;
};
