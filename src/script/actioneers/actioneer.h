#pragma once

#include "script/actioneers/guarded_statements.h"
#include "script/actioneers/sections.h"

#include <functional>
#include <vector>

class Command;
class ControllerList;
class InputFileReader;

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

    /// Runs the trial of -reset, which judges the script on the cleared controllers before anything is sent and
    /// reports where it does not build. Where the run's first block logs in before the clearing, the run would make
    /// that login and judge what it lets the block do before anything that the trial refuses: on a refusal, the login
    /// is made and judged first, and where that fails, its report is the refusal; the trial's follows it otherwise.
    bool judgeBeforeClearing(Context context, const std::function<bool()>& trial);

    /// Where -reset would clear a controller whose arrays were not looked for, and which may well have some, reports so
    /// and gives false. Asked once the trial of the cleared controllers has judged the script, before anything is sent.
    bool checkClearsNothingUnseen();

    /// Whether the procedure takes free drives by their order, whatever its statements say.
    virtual bool takesFreeDrivesInOrder() const { return false; }

    /// What the procedure does with array sections.
    virtual ArraySections arraySections() const { return ArraySections::Change; }

    CError& m_error;
    bool m_reset = false;
    /// In the order of the script, or of the controller list for "ALL". Two blocks may name one controller.
    std::vector<workPair> m_workPairs;
    const ControllerList* m_controllerList = nullptr;
    const Command* m_command = nullptr;

private:
    void matchControllers();
    void matchAllControllers();
    /// False where the controller may be one that could not be read, which has been reported: nothing is matched then.
    bool matchBlock(std::size_t index);
    /// Whether -reset would clear a controller whose arrays were not looked for, and which may well have some, or a
    /// guarded statement of the block would judge from what was not seen.
    bool wouldActUnseen(const workPair& pair) const;
    /// As wouldActUnseen, after the rediscovery before the block; reports where it would.
    bool checkSeenNow(const workPair& pair);
    void lockControllers();
    void debugDump() const;
};
