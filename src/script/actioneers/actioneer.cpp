#include "script/actioneers/actioneer.h"

#include "common/sync/stop_after_change.h"
#include "common/text.h"
#include "operations/discovery/rereading.h"
#include "script/actioneers/controller/clearing.h"
#include "script/actioneers/controller/preparation.h"
#include "script/actioneers/guarded_statements.h"
#include "script/actioneers/left_undone.h"
#include "script/actioneers/rediscovery.h"
#include "script/capture/left_out_marks.h"
#include "script/controller_list.h"
#include "script/language/keyword_table.h"
#include "script/locks/controller_locks.h"
#include "script/reader/input_file_reader.h"
#include "script/start_up.h"
#include "script/support/seen_sources.h"
#include "script/switches.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>

namespace {

constexpr std::size_t kDebugRuleWidth = 56;

Section wholeBlock(const Controller& controller, const Command::Block& block)
{
    Section section{.controller = &controller};
    for (const CommandType& statement : block)
        section.statements.push_back(&statement);
    return section;
}

/// The ini form hands the reference over in capitals, and the XML form as written: either way the word matches in any
/// case, as an address does.
bool isTheWord(std::string_view reference, std::string_view word)
{
    return Common::equalsIgnoringCase(Trim(reference), word);
}

bool namesAllControllers(const Command& script)
{
    for (std::size_t index = 0; index < script.getBlockCount(); ++index) {
        if (isTheWord(script.getBlockController(index), OptionWord::kAllControllers))
            return true;
    }
    return false;
}

/// A controller that did not answer is missing from the list, and may be the one that "FIRST", "ALL" or a slot is meant
/// for.
bool checkNoneMissing(const ControllerList& controllers, CError& errors)
{
    if (!controllers.isComplete())
        reportMissingControllers(errors);
    return controllers.isComplete();
}

} // namespace

void CActioneer::initialize(const ControllerList& controllers, const InputFileReader& reader)
{
    m_controllerList = &controllers;
    m_command = &reader.getCommand();
    m_reset = reader.isReset();
    m_leftOutMark = reader.leftOutMark();

    matchControllers();
    if (!m_error.hasErrors()) {
        initializeScriptOperations();
        lockControllers();
    }
    if (DODEBUGOUT)
        debugDump();
}

void CActioneer::forEachController(Context context, const std::function<bool(const workPair&)>& procedure)
{
    // Work left undone after a change does not hold up the work of the controllers after it: it is reported once the
    // run has done what it could.
    std::vector<UndoneOnController> leftUndone;
    WorkLeftUndoneSoFar soFar(leftUndone);
    for (const workPair& pair : m_workPairs) {
        if (context == Context::Controller)
            m_error.setControllerContext(pair.controller->m_locationText, pair.controller->m_name);
        // A report that names a logical drive names its controller too, where several have one by that number.
        const bool namesController = context == Context::Controller || m_workPairs.size() > 1;
        const std::string location = namesController ? pair.controller->m_locationText : "";
        const std::string name = namesController ? pair.controller->m_name : "";
        soFar.workOn(location, name);
        // What was seen when the blocks were matched may not be seen now.
        const bool isDone = rediscover(pair.device(), m_error) && checkSeenNow(pair) && procedure(pair);
        takeWorkLeftUndone(leftUndone, location, name);
        // A signal that a step of this controller held back stops the run here, where what it reports still names
        // this controller, not the next one or none.
        Common::Synchronization::StopAfterChange::honour();
        if (isDone)
            continue;

        // A part left undone says what failed, where nothing else did.
        if (!m_error.hasErrors() && leftUndone.empty())
            m_error.addError(CError::CommandFailed);
        break;
    }
    m_error.setControllerContext("", "");
    reportWorkLeftUndone(m_error, leftUndone);
}

void CActioneer::matchControllers()
{
    if (m_controllerList->controllers().empty()) {
        if (!DOENCRYPTIONONLY)
            m_error.addError(CError::NoControllers);
        return;
    }

    if (namesAllControllers(*m_command)) {
        matchAllControllers();
    } else {
        for (std::size_t index = 0; index < m_command->getBlockCount(); ++index) {
            if (!matchBlock(index))
                break;
        }
    }

    // A controller that two blocks name is one controller: what keeps it from being changed is said once.
    std::set<const Controller*> refusedForSoftware;
    std::set<const Controller*> refusedUnseen;
    for (const workPair& pair : m_workPairs) {
        const std::string location = " Controller: \"" + pair.controller->m_locationText + "\"";
        if (pair.controller->needsUpdatedSoftware() && refusedForSoftware.insert(pair.controller).second)
            m_error.addError(CError::ConfiguredByNewerSoftware, location);
        // A later, whole reading keeps the array letters of this one, so they may name other arrays than the script's.
        // Nor may a guard judge from, or -reset clear, arrays that nobody has seen. -reset is a configure's, whose
        // trial judges the script before anything is sent: the clear is asked of after it (checkClearsNothingUnseen),
        // so that where the state that keeps the arrays unread refuses the script, the refusal is the controller's.
        const bool isClearAskedLater = m_reset && !guardsSomethingUnseen(pair, arraySections());
        if ((!m_controllerList->isComplete(*pair.controller) || (wouldActUnseen(pair) && !isClearAskedLater)) &&
            refusedUnseen.insert(pair.controller).second)
            reportUnseen(m_error, location);
    }
}

bool CActioneer::clearsOnReset(const workPair&) const
{
    return m_reset;
}

bool CActioneer::rereadMissedGuardedPages()
{
    std::set<const Controller*> reread;
    for (const workPair& pair : m_workPairs) {
        if (!Operations::missedGuardedPage(*pair.device()) || !reread.insert(pair.controller).second)
            continue;
        m_error.setControllerContext(pair.controller->m_locationText, pair.controller->m_name);
        // As when the blocks were matched, only a guard that cannot see its source refuses here: what the clear would
        // act on unseen is asked of after the trial, so that a state that keeps the arrays unread refuses as itself.
        bool isRead = rediscover(pair.device(), m_error);
        if (isRead && guardsSomethingUnseen(pair, arraySections())) {
            reportUnseenGuard(pair, arraySections(), m_error);
            isRead = false;
        }
        m_error.setControllerContext("", "");
        if (!isRead)
            return false;
    }
    return true;
}

bool CActioneer::judgeBeforeClearing(const std::function<bool()>& trial)
{
    if (!rereadMissedGuardedPages())
        return false;
    // From here up to the clearing, the readings of the trial and of the run are those that the trial stands for.
    m_rereadsBeforeTheClearing.emplace();
    // The trial makes the logins and unlockings of -reset only: the step makes those that come before a block's own
    // clearing, and judges what they let it do.
    if (!m_reset || std::ranges::none_of(m_workPairs, [this](const workPair& block) {
            return logsInBeforeClearing(block) || givesBootPasswordBeforeClearing(block);
        }))
        return trial();
    m_restsOnUnreadRights = false;
    m_loggedInByTrial.clear();
    m_unlockedByTrial.clear();
    m_verifiedByTrial.clear();
    // The boot passwords that logInDuringTrial does not give are given where the judgement of their step comes to them.
    std::vector<const Section*> unlocking;
    for (const workPair& block : m_workPairs) {
        if (givesBootPasswordBeforeClearing(block) && !unlocksBeforeItsClearing(block))
            unlocking.push_back(&block);
    }
    // The run gives the boot password of a controller after the first only once it has cleared the first: one that the
    // controller does not take must not cost that one its logical drives, so the trial asks for it even where it
    // refuses nothing without it.
    const bool asksForLaterPassword = std::ranges::any_of(
        unlocking, [&](const Section* block) { return block->controller != m_workPairs.front().controller; });
    {
        CError::Trial refusal(m_error); // taken back: the logins' reports come where the run makes them
        if (trial() && !m_restsOnUnreadRights && !asksForLaterPassword)
            return true;
    }
    m_logsInDuringTrial = true;
    const BootPasswordsWhereJudged givenWhereJudged(std::move(unlocking), [this](const Section& block) {
        m_unlockedByTrial.push_back(&block);
        return rediscover(block.device(), m_error) && checkSeenNow(block) && unlockController(block, m_error);
    });
    const bool builds = trial();
    m_logsInDuringTrial = false;
    return builds;
}

bool CActioneer::isJudgedFrom(const JudgedFrom* from, const workPair& block)
{
    if (!from)
        return true;
    const auto clearing = from->find(block.controller);
    return clearing != from->end() && &block >= clearing->second;
}

const CActioneer::workPair* CActioneer::firstClearingOf(const workPair& block) const
{
    const auto clearing = std::ranges::find_if(m_workPairs, [&](const workPair& pair) {
        return pair.controller == block.controller && clearsByStatement(pair);
    });
    return clearing != m_workPairs.end() ? &*clearing : nullptr;
}

CActioneer::JudgedFrom CActioneer::clearingsJudgedFirst() const
{
    JudgedFrom judged;
    if (m_reset)
        return judged; // its trial judges every block, the clearings by statement among them
    for (const workPair& block : m_workPairs) {
        if (clearsByStatement(block) && &block == firstClearingOf(block) && sendsNothingBefore(block) &&
            !refusesClearingUnsent(block.device(), block.firstValue(CommandType::CLEAR_CONFIG)))
            judged.emplace(block.controller, &block);
    }
    return judged;
}

bool CActioneer::judgeClearingNow(const workPair& block, const std::function<bool(const JudgedFrom&)>& trial)
{
    if (m_reset || !clearsByStatement(block) || &block != firstClearingOf(block) || sendsNothingBefore(block) ||
        refusesClearingUnsent(block.device(), block.firstValue(CommandType::CLEAR_CONFIG)))
        return true;
    // The run has read the controller again before the block, as the blocks before leave it.
    const CError::ContextKept context(m_error);
    return trial({{block.controller, &block}});
}

bool CActioneer::sendsAnything(const workPair& block) const
{
    return !std::ranges::all_of(
        block.statements, [](const CommandType* statement) { return statement->m_type == CommandType::CONTROLLER; });
}

bool CActioneer::sendsNothingBefore(const workPair& block) const
{
    return std::all_of(m_workPairs.data(), &block, [&](const workPair& pair) {
        return pair.controller != block.controller || !sendsAnything(pair);
    });
}

/// The boot password that -reset gives before it clears a locked controller is that of the first block for it that
/// gives one: the trial judges the blocks before it on the locked controller, which refuses what a locked one refuses,
/// and what it takes there it takes alike once unlocked. It is given after that block's login, where no block before it
/// for the controller changes that login; one that does leaves the first block to stand.
const CActioneer::workPair& CActioneer::unlockingBeforeClearing(const workPair& first) const
{
    const auto end = m_workPairs.data() + m_workPairs.size();
    bool isLoginChanged = false;
    for (const workPair* pair = &first; pair != end; ++pair) {
        if (pair->controller != first.controller)
            continue;
        if (unlocksBeforeClearing(*pair))
            return !pair->has(CommandType::ENCRYPTION_USER) || !isLoginChanged ? *pair : first;
        isLoginChanged = isLoginChanged || changesLogin(*pair);
    }
    return first;
}

bool CActioneer::givesBootPasswordBeforeClearing(const workPair& block) const
{
    if (!m_reset || !unlocksBeforeClearing(block))
        return false;
    const workPair& first = *std::ranges::find(m_workPairs, block.controller, &workPair::controller);
    return &unlockingBeforeClearing(first) == &block;
}

bool CActioneer::unlocksBeforeItsClearing(const workPair& block) const
{
    // After what the blocks before it send, the trial judges the unlocking as it comes, on what they leave: one that
    // ends the lock leaves none, as on a blank controller.
    return givesBootPasswordBeforeClearing(block) && sendsNothingBefore(block) && unlocksFirst(block);
}

bool CActioneer::logInDuringTrial(const workPair& block, bool isFirstOfController, PreparationSoFar& soFar)
{
    const bool logsIn = logsInBeforeClearing(block);
    const bool unlocks = unlocksBeforeItsClearing(block);
    if (!m_logsInDuringTrial || (!logsIn && !unlocks))
        return true;
    // The boot password that -reset gives before its clearing is given where the run gives it, after the login, and
    // before what follows it in the step is judged: where the controller does not take it, the run ends there.
    const auto unlock = [&] {
        m_unlockedByTrial.push_back(&block);
        return unlockBeforeClearing(block, *m_command, m_error);
    };
    // A login after the run's first clearing is verified as the run comes to it, before what it lets the block do is
    // judged: where the controller does not take the password, the run ends there, whatever the block would be refused.
    if (!isFirstOfController || !logsIn) {
        const std::vector<const workPair*> later = laterLogins();
        const bool isVerified = std::ranges::find(later, &block) == later.end() || verifyLaterLogin(block);
        return isVerified && (!unlocks || (rediscover(block.device(), m_error) && checkSeenNow(block) && unlock()));
    }
    // As the run comes to the login: the rediscovery before the block, then the login. A controller that is not
    // cleared keeps its logical drives, and what the login lets the block do is judged on those.
    const bool isCleared = clearsOnReset(block);
    soFar.isLoggedInByTrial = !isCleared;
    soFar.isLoginJudged = true;
    if (unlocks)
        m_unlockedByTrial.push_back(&block);
    if (!rediscover(block.device(), m_error) || !checkSeenNow(block) ||
        !logInBeforeClearing(block, *m_command, isCleared, m_error, unlocks))
        return false;
    m_loggedInByTrial.push_back(&block);
    return true;
}

bool CActioneer::isLoggedInByTrial(const workPair& block) const
{
    return std::ranges::find(m_loggedInByTrial, &block) != m_loggedInByTrial.end();
}

bool CActioneer::isUnlockedByTrial(const workPair& block) const
{
    return std::ranges::find(m_unlockedByTrial, &block) != m_unlockedByTrial.end();
}

bool CActioneer::checkLeavesNothingOut()
{
    if (!m_leftOutMark)
        return true;
    const std::string where =
        m_leftOutMark->lineNumber > 0 ? ", line " + std::to_string(m_leftOutMark->lineNumber) : "";
    if (LeftOutMarks::isOfAStateThatNoScriptBuilds(m_leftOutMark->text)) {
        m_error.addError(CError::CommandFailed,
                         ", the script is a capture of a state that no script builds as it is (\"" +
                             m_leftOutMark->text + "\"" + where +
                             "): -reset would clear it and build it otherwise. Make it whole "
                             "on the server and capture again, or, to build what the script "
                             "holds, remove that comment.");
        return false;
    }
    m_error.addError(CError::CommandFailed, ", the script is a capture that left out what could not be read (\"" +
                                                m_leftOutMark->text + "\"" + where +
                                                "): -reset would clear that and not build it again. Capture again, "
                                                "or, to build only what the script holds, remove the comments that "
                                                "say what could not be read.");
    return false;
}

bool CActioneer::checkClearsNothingUnseen()
{
    const auto unseen =
        std::ranges::find_if(m_workPairs, [this](const workPair& pair) { return wouldActUnseen(pair); });
    if (unseen == m_workPairs.end())
        return true;
    reportUnseen(m_error, " Controller: \"" + unseen->controller->m_locationText + "\"");
    return false;
}

bool CActioneer::changesLogin(const workPair& block)
{
    constexpr CommandType::eCommand kChangesLogin[] = {CommandType::ENCRYPTION_USER, CommandType::ENCRYPTION_ZEROIZE,
                                                       CommandType::ENCRYPTION_ONE_BUTTON};
    return std::ranges::any_of(kChangesLogin, [&](CommandType::eCommand kind) { return block.has(kind); });
}

std::vector<const CActioneer::workPair*> CActioneer::laterLogins() const
{
    // A block that changes the login that a later one makes has that login refused, or judged, on what it leaves, and
    // it is not verified here.
    // The logins that the run makes with a password that the controller holds as it stands, in the run's order. Each
    // one that comes after a clearing is verified, and so is each one before it: the run is refused at the first
    // password that the controller does not take, and spends that attempt and no other.
    std::vector<const workPair*> logins;
    std::size_t verified = 0;
    std::set<const Controller*> settled;
    std::set<const Controller*> seen;
    bool hasCleared = false;
    for (const workPair& block : m_workPairs) {
        const bool isFirstOfController = seen.insert(block.controller).second;
        if (!settled.contains(block.controller) && logsInBeforeClearing(block)) {
            logins.push_back(&block);
            if (hasCleared)
                verified = logins.size();
        }
        if (changesLogin(block))
            settled.insert(block.controller);
        // The first block of a controller that is cleared clears it, after its own login; so does a block's own
        // clearing, where it is sent.
        hasCleared |= (isFirstOfController && clearsOnReset(block)) ||
                      (!m_reset && clearsByStatement(block) &&
                       !refusesClearingUnsent(block.device(), block.firstValue(CommandType::CLEAR_CONFIG)));
    }
    logins.resize(verified);
    return logins;
}

bool CActioneer::verifyLaterLogin(const workPair& block)
{
    // As the run comes to the login: the tree offers it once the controller is read again.
    const bool isTaken = rediscover(block.device(), m_error) && checkSeenNow(block) && verifyLogin(block, m_error);
    m_verifiedByTrial.push_back(&block);
    return isTaken;
}

bool CActioneer::verifyLaterLogins()
{
    for (const workPair* block : laterLogins()) {
        if (std::ranges::find(m_verifiedByTrial, block) != m_verifiedByTrial.end())
            continue; // the trial has had it verified where it came to it
        m_error.setControllerContext(block->controller->m_locationText, block->controller->m_name);
        const bool isTaken = verifyLaterLogin(*block);
        m_error.setControllerContext("", "");
        if (!isTaken)
            return false;
    }
    return true;
}

bool CActioneer::checkSeenNow(const workPair& pair)
{
    if (!wouldActUnseen(pair))
        return true;
    if (guardsSomethingUnseen(pair, arraySections()))
        reportUnseenGuard(pair, arraySections(), m_error);
    else
        reportUnseen(m_error);
    return false;
}

bool CActioneer::wouldActUnseen(const workPair& pair) const
{
    // One that needs newer software is refused already, and is never changed.
    if (pair.controller->needsUpdatedSoftware())
        return false;
    return (clearsOnReset(pair) && !wasSeen(pair.device(), GuardedSource::LogicalDrives)) ||
           (takesFreeDrivesInOrder() && !wasSeen(pair.device(), GuardedSource::FreeDriveOrder)) ||
           guardsSomethingUnseen(pair, arraySections());
}

void CActioneer::matchAllControllers()
{
    if (m_command->getBlockCount() > 1) {
        m_error.addError(CError::InvalidController, " \"Controller=ALL\" cannot be mixed with specific controllers.");
        return;
    }
    if (!checkNoneMissing(*m_controllerList, m_error))
        return;

    for (const Controller& controller : m_controllerList->controllers())
        m_workPairs.push_back(wholeBlock(controller, m_command->blocks().front()));
}

bool CActioneer::matchBlock(std::size_t index)
{
    const std::string reference = m_command->getBlockController(index);
    const Controller* controller = nullptr;
    if (isTheWord(reference, OptionWord::kFirstController)) {
        if (!checkNoneMissing(*m_controllerList, m_error))
            return false;
        controller = &m_controllerList->controllers().front();
    } else if (!reference.empty()) {
        controller = m_controllerList->find(reference);
    }

    if (controller) {
        m_workPairs.push_back(wholeBlock(*controller, m_command->blocks()[index]));
        return true;
    }
    // One that is not in the list may be one that did not answer: the script is not known to be wrong.
    if (!checkNoneMissing(*m_controllerList, m_error))
        return false;
    m_error.addError(CError::InvalidController, " \"" + reference + "\". Controller not found.");
    return true;
}

void CActioneer::lockControllers()
{
    for (const workPair& pair : m_workPairs) {
        int error = EEXIST;
        if (!QDMCOMMON::lockController(pair.device(), &error)) {
            m_error.addError(CError::CannotLockController,
                             pair.controller->m_name + " (" + pair.controller->m_locationText + ")");
            // Its lock could not be made: that says nothing of other instances.
            if (error != EEXIST)
                m_error.closeLastError(std::string("Its lock could not be created: ") + std::strerror(error) + ".");
            QDMCOMMON::releaseControllerLocks();
            return;
        }
    }
}

void CActioneer::debugDump() const
{
    std::printf("\n\n%s\n", std::string(kDebugRuleWidth, '-').c_str());
    std::printf("Actioneer: Found and matched %zu controllers\n", m_workPairs.size());
    std::printf("Reset is %s\n", m_reset ? "TRUE" : "FALSE");
    std::printf("RTF is FALSE\n\n");
    for (const workPair& pair : m_workPairs)
        std::printf("\tcontroller \"%s\"\n", pair.controller->m_locationText.c_str());
}
