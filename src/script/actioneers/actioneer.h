#pragma once

#include "operations/discovery/rereading.h"
#include "script/actioneers/guarded_statements.h"
#include "script/actioneers/sections.h"
#include "script/reader/input_file_reader.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class Command;
class ControllerList;
struct PreparationSoFar;

/// Carries out a script: ties its blocks to discovered controllers and locks those. A derived class is one procedure,
/// made of the steps in the folders beside this file.
///
/// Every step reports its own problems, and returns false or null when the run must not go on. Warnings stop nothing.
class CActioneer {
public:
    using workPair = Section;

    /// `errors` must outlive the actioneer.
    explicit CActioneer(CError& errors) : m_error(errors) {}
    CActioneer(const CActioneer&) = delete;
    CActioneer& operator=(const CActioneer&) = delete;
    virtual ~CActioneer() = default;

    /// Matches the controllers and, if that reports no error, enables the write operations and takes the locks, which
    /// the process keeps. Both arguments must outlive the actioneer.
    void initialize(const ControllerList& controllers, const InputFileReader& reader);

    /// Call once, and only if `initialize` has reported no error.
    virtual void run() = 0;

protected:
    /// Whether the reports made while working on a controller name it.
    enum class Context { None, Controller };

    /// Rediscovers each matched controller in turn and hands it to `procedure`, until that fails. A run that stops
    /// never does so without an error.
    void forEachController(Context context, const std::function<bool(const workPair&)>& procedure);

    /// Whether -reset clears the controller of this block before the script builds on it.
    virtual bool clearsOnReset(const workPair& pair) const;

    /// The block of each controller from which a trial of the clearing that a block asks for judges it.
    using JudgedFrom = std::map<const Controller*, const workPair*>;
    /// Whether a trial judges the block: every block where `from` is null, as -reset clears every controller that it
    /// clears before its first block; else the blocks of a controller that `from` names, from the one that it names on.
    /// A block before the clearing of its controller builds on what the controller holds, and is left to the run.
    static bool isJudgedFrom(const JudgedFrom* from, const workPair& block);
    /// The first block for the controller that clears it by its own statement, or null.
    const workPair* firstClearingOf(const workPair& block) const;
    /// Without -reset, the clearings by statement that come before anything is sent to their controllers: the trial
    /// judges them, and what follows them, before anything is sent.
    JudgedFrom clearingsJudgedFirst() const;
    /// Without -reset, where the block is the first to clear its controller by statement and the blocks before it for
    /// the controller send something, runs `trial` from the block on, once those have run: before the clearing is sent.
    /// False after a report.
    bool judgeClearingNow(const workPair& block, const std::function<bool(const JudgedFrom&)>& trial);

    /// Runs the trial of -reset, which judges the script on the cleared controllers before anything is sent and
    /// reports where it does not build. Where a controller's first block logs in before its clearing, the run makes
    /// that login and judges what it lets the block do once the blocks before it are done, before anything of the
    /// block that the trial refuses: on a refusal, or where the trial left a rule to the run for the rights of the role
    /// (m_restsOnUnreadRights), the trial is taken back and run again, making each such login where it comes to the
    /// block (logInDuringTrial); where a login fails, its report ends the refusal.
    bool judgeBeforeClearing(const std::function<bool()>& trial);

    /// Called by a trial as it comes to each block, `isFirstOfController` where no earlier block names its controller.
    /// In the trial that judgeBeforeClearing runs again, makes the login that the run makes before clearing the
    /// controller, after the rediscovery before the block, and judges what it lets the block do; false where that
    /// fails, which has been reported. True otherwise. Takes the login into `soFar`, the trial's record of the
    /// controller. A later block's login that verifyLaterLogins verifies is verified there, as the run comes to it, so
    /// that a password that the controller does not take ends the refusal before what the login would let the block do.
    bool logInDuringTrial(const workPair& block, bool isFirstOfController, PreparationSoFar& soFar);
    /// Whether logInDuringTrial has made the block's login, which stands for the run: it does not make it again.
    bool isLoggedInByTrial(const workPair& block) const;
    /// Whether -reset gives the block's boot password before it clears the block's controller, after the login that it
    /// makes first, and nothing else of the step comes before: the trial that makes the logins then gives it too, where
    /// it comes to the block, before it judges what follows the unlocking.
    /// That is so for the first block for the controller that gives one, where the blocks before it for the
    /// controller send nothing, and for a controller that -reset does not clear as for one that it does: a password
    /// that the controller does not take must not cost another controller its logical drives.
    bool unlocksBeforeItsClearing(const workPair& block) const;
    /// Whether -reset gives the block's boot password before it clears the block's controller, wherever it comes in the
    /// step: the block of its controller that unlockingBeforeClearing names, where it gives one. The trial that makes
    /// the logins gives it too, where its judgement comes to it, where unlocksBeforeItsClearing does not have
    /// logInDuringTrial give it first.
    bool givesBootPasswordBeforeClearing(const workPair& block) const;
    /// The block of the controller of `first`, its first block, whose boot password -reset may give before it clears.
    const workPair& unlockingBeforeClearing(const workPair& first) const;
    /// Whether the block sends anything to its controller. One that holds nothing but its Controller statement does
    /// not, unless the action does its own work on every controller that a block names.
    virtual bool sendsAnything(const workPair& block) const;
    /// Whether none of the blocks for the block's controller before it sends anything.
    bool sendsNothingBefore(const workPair& block) const;
    /// Whether logInDuringTrial has given the block's boot password, which stands for the run: it is not given again.
    bool isUnlockedByTrial(const workPair& block) const;
    /// Whether the block changes the login that a later one for its controller makes: it logs in, returns the
    /// controller to the factory state or sets it up in express mode.
    static bool changesLogin(const workPair& block);

    /// Where the script says of itself that it is a capture that left out some of what its controller holds, reports
    /// that -reset would clear that and not build it again, and gives false. Asked before anything is sent.
    bool checkLeavesNothingOut();

    /// Where -reset would clear a controller whose arrays were not looked for, and which may well have some, reports so
    /// and gives false. Asked once the trial of the cleared controllers has judged the script, before anything is sent.
    bool checkClearsNothingUnseen();

    /// Where a block logs in after the run's first clearing (a later block of a controller that -reset clears, or a
    /// block of a controller after one that it clears, or after a block's own clearing that is sent), with no block
    /// before it that logs in to that controller or
    /// changes who may, has the controller verify that login's password before anything else is sent, and with it the
    /// logins that the run makes before, in the run's order; reports as the login would where it does not take one:
    /// the trial takes each login to be granted, and only the controller can tell. Asked once the trial has judged the
    /// script and checkClearsNothingUnseen has passed. False after a report.
    bool verifyLaterLogins();
    /// The logins that verifyLaterLogins verifies, in the run's order.
    std::vector<const workPair*> laterLogins() const;
    /// Has the controller verify the block's login, after the rediscovery before it, and notes that it did. False after
    /// a report.
    bool verifyLaterLogin(const workPair& block);

    /// Whether the procedure takes free drives by their order, whatever its statements say.
    virtual bool takesFreeDrivesInOrder() const { return false; }

    /// What the procedure does with array sections.
    virtual ArraySections arraySections() const { return ArraySections::Change; }

    CError& m_error;
    bool m_reset = false;
    /// Set by a trial that left a rule to the run because it turns on what only the controller can tell, the rights of
    /// the role that is logged in. Where a block logs in before its clearing, judgeBeforeClearing then runs the trial
    /// again, making the logins, after which the controller has told them.
    bool m_restsOnUnreadRights = false;
    /// In the order of the script, or of the controller list for "ALL". Two blocks may name one controller.
    std::vector<workPair> m_workPairs;
    const ControllerList* m_controllerList = nullptr;
    const Command* m_command = nullptr;
    std::optional<InputFileReader::LeftOutMark> m_leftOutMark;

private:
    void matchControllers();
    void matchAllControllers();
    /// The trial judges on the reading of discovery, before anything is sent. Where that reading missed a page that a
    /// guard judges from (see missedGuardedPage), which a transient failure may hide, the controller is read once more,
    /// so that the trial refuses only what still cannot be read. False after a report.
    bool rereadMissedGuardedPages();
    /// False where the controller may be one that could not be read, which has been reported: nothing is matched then.
    bool matchBlock(std::size_t index);
    /// Whether -reset would clear a controller whose arrays were not looked for, and which may well have some, or a
    /// guarded statement of the block would judge from what was not seen.
    bool wouldActUnseen(const workPair& pair) const;
    /// As wouldActUnseen, after the rediscovery before the block; reports where it would.
    bool checkSeenNow(const workPair& pair);
    void lockControllers();

    /// Once the trial is to judge: a reading that misses a guarded page before the run has changed anything is read
    /// once more, as discovery's was (rereadMissedGuardedPages), for a refusal would stop what the trial let build.
    std::optional<Operations::RereadingBeforeAChange> m_rereadsBeforeTheClearing;
    /// Set while judgeBeforeClearing runs its trial again, making the logins.
    bool m_logsInDuringTrial = false;
    /// The blocks whose login that trial has made.
    std::vector<const workPair*> m_loggedInByTrial;
    /// The blocks whose boot password it has given.
    std::vector<const workPair*> m_unlockedByTrial;
    /// The later logins that the controller has verified in this run, which it is not asked again.
    std::vector<const workPair*> m_verifiedByTrial;
    void debugDump() const;
};
