#pragma once

#include "operations/config/spares/spare_candidates.h"
#include "script/actioneers/actioneer.h"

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

    /// Whether every block builds on its controller as -reset leaves it; reports as the configure would where not.
    bool checkBuildsWhenCleared();
    bool checkBuildsOn(ClearedController& controller, PreparationSoFar& prepared, const workPair& block);
    bool checkArrayBuildsOn(ClearedController& controller, const workPair& block, const Section& section);
    bool refuseInHbaMode(const ClearedController& controller, std::size_t array, const Section& section);
    bool judgeVolatileKeysOn(const ClearedController& controller, int number, const Section& section,
                             const LogicalDriveRequest& request);
    bool checkCachingOn(const ClearedController& controller, CheckedSection& section);
    bool checkSparesOn(ClearedController& controller, std::size_t array, const Section& section,
                       const std::vector<std::string>& levels);
    static void restoreSpareActivationOn(ClearedController& controller, const workPair& block);
    static std::optional<Operations::PlannedArray> planArray(const ClearedController& controller, std::size_t array,
                                                             const Section& section,
                                                             const std::vector<std::string>& levels);
    bool configureController(const workPair& block);
    bool resetOnce(const workPair& block, bool& isLoggedIn);
    bool configureArrays(const workPair& block);
    bool configureArray(const workPair& block, const Section& section);
    bool configureRaid0Arrays(const workPair& block, const Section& section);
    Core::DevicePtr findOrCreateArray(const Section& section);
    bool fillArray(const workPair& block, const Section& section, const Core::DevicePtr& array);
    bool restoreSpareActivation(const workPair& block);
    void restoreSpareActivationAfterFailure(const workPair& block, bool madeFirstLogicalDrive);
};
