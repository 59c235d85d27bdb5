#pragma once

#include "os/senders.h"
#include "schema/visitors.h"
#include "script/actioneers/sections.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Carries out the encryption statements of a controller block, in a fixed order: return to the factory state, first
/// set-up, login, passwords, modes, keys. `isSetUp` says whether the controller has a crypto officer; without one the
/// statements that change a set-up are passed over.
///
/// False if any of them has reported an error, for a logical drive made afterwards might not be encrypted.
/// `isLoggedIn` says that the block's login has been made already, by logIn, and `isUnlocked` that its boot password
/// has been given, by unlockController.
[[nodiscard]] bool applyEncryptionStatements(const Section& block, bool isSetUp, bool isLoggedIn, CError& errors,
                                             bool isUnlocked = false);

/// While one lives, a block's preparation step sends nothing and stops at the first statement that it would send or
/// refuse, and the probe notes what that is. So what -reset may send before its clearing is read from the step itself,
/// in the step's own order, and no list of what comes before what can fall out of step with it. A statement that would
/// reach the controller some other way is held back, and counts as the first that the step sends.
class FirstSentProbe {
public:
    enum class First { Nothing, Login, Unlock, Other };

    FirstSentProbe();
    ~FirstSentProbe();
    FirstSentProbe(const FirstSentProbe&) = delete;
    FirstSentProbe& operator=(const FirstSentProbe&) = delete;

    /// The one alive, or null.
    static FirstSentProbe* current();
    /// Notes what the step has come to and ends it there: always false, which stops the step.
    bool stop(First first)
    {
        m_first = m_hold.heldBack() ? First::Other : first;
        return false;
    }
    First first() const { return m_first == First::Nothing && m_hold.heldBack() ? First::Other : m_first; }

private:
    Core::SysMod::SendHold m_hold;
    FirstSentProbe* m_outer;
    First m_first = First::Nothing;
};

/// The block's ControllerPasswordUnlock, as the encryption step sends it, and a rediscovery after it. True without
/// one; false after a report, which never shows the password.
[[nodiscard]] bool unlockController(const Section& block, CError& errors);

/// The block's login, where it has ENCRYPTIONUSER, and a rediscovery after it. False after an error: no password, or
/// one that the controller does not take.
[[nodiscard]] bool logIn(const Section& block, CError& errors);

/// Has the controller verify the password of the block's login, as the step would, and then forgets the login, so that
/// the process holds what it held before: the firmware keeps no session, and the verification changes nothing that it
/// stores but what the login itself would, the count of attempts that a wrong password spends. A login that the
/// controller has granted in this run is not asked again. Reports as the step's login would; false where the
/// controller does not take the password.
[[nodiscard]] bool verifyLogin(const Section& block, CError& errors);
