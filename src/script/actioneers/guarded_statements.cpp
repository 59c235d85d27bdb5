#include "script/actioneers/guarded_statements.h"

#include "core/device.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "script/actioneers/drive_selection.h"
#include "script/actioneers/sections.h"
#include "script/language/keyword_table.h"
#include "script/support/device_attributes.h"
#include "script/support/numbers.h"
#include "script/support/seen_sources.h"

#include <algorithm>

using namespace Interface::Vocabulary;

namespace {

using enum CommandType::eCommand;

/// Whether the statement, on this controller, judges from its source at all.
using Judges = bool (*)(const CommandType& statement, const Core::Device& controller);

struct Guard {
    CommandType::eCommand kind;
    GuardedSource source;
    Judges judges;
    /// It opens an array section.
    bool opensArray = false;
};

bool always(const CommandType&, const Core::Device&)
{
    return true;
}

/// Force clears whether or not a logical drive is in use.
bool unlessForced(const CommandType& statement, const Core::Device&)
{
    return statement.m_text == OptionWord::kYes;
}

/// A change of the encryption set-up, which a volume that is being rekeyed or encoded, or one that waits for its key,
/// forbids. -offline lets the set-up be cleared or switched off beside encrypted volumes, but not beside one that is
/// being rekeyed or encoded, so it is no way past an unseen one. Before the first set-up, these statements are the
/// set-up itself.
bool changesSetUp(const CommandType&, const Core::Device& controller)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET);
}

/// A count or "*" of drives, or of spares, or one spare: which drives it takes turns on the order of the free drives.
bool takesFreeDrivesInOrder(const CommandType& statement, const Core::Device&)
{
    return choosesByOrder(statement.m_text);
}

bool takesSparesInOrder(const CommandType& statement, const Core::Device& controller)
{
    return statement.m_text == OptionWord::kYes || takesFreeDrivesInOrder(statement, controller);
}

/// A statement may have several guards, which are asked in this order.
constexpr Guard kGuards[] = {
    {CLEAR_CONFIG, GuardedSource::LogicalDrives, unlessForced},
    // An array section names arrays and logical drives, or takes drives that no array holds.
    {ARRAY, GuardedSource::LogicalDrives, always, true},
    {ARRAYR0, GuardedSource::LogicalDrives, always, true},
    {CACHING_ARRAY, GuardedSource::LogicalDrives, always, true},
    // The spare mode does not change while an array is transforming, whichever array it is: its own filter asks that
    // of the reading before it is sent, and refuses where it could not be read, so here it needs the arrays shown.
    {PREDICTIVE_SPARE_ACTIVATION, GuardedSource::LogicalDrives, always},
    {ENCRYPTION_ZEROIZE, GuardedSource::LogicalDrives, changesSetUp},
    {ENCRYPTION, GuardedSource::LogicalDrives, changesSetUp},
    {ENCRYPTION_ALLOW_PLAINTEXT, GuardedSource::LogicalDrives, changesSetUp},
    {ENCRYPTION_MASTER_KEY_NAME, GuardedSource::LogicalDrives, changesSetUp},
    {ENCRYPTION_REKEY_CONTROLLER, GuardedSource::LogicalDrives, always},
    {ARRAYR0, GuardedSource::FreeDriveOrder, takesFreeDrivesInOrder, true},
    {DRIVE, GuardedSource::FreeDriveOrder, takesFreeDrivesInOrder},
    {ONLINE_SPARE, GuardedSource::FreeDriveOrder, takesSparesInOrder},
};

bool opensArray(const CommandType* statement)
{
    const auto* guard = std::ranges::find(kGuards, statement->m_type, &Guard::kind);
    return guard != std::end(kGuards) && guard->opensArray;
}

/// Whether the block's array sections make nothing: the controller refuses every new array for the state that kept
/// its arrays unread, and the first section asks for a new one (the tree shows none to name), so that its own step
/// refuses it for that state and the run ends there, before any later section.
bool makesNoArray(const Section& block, ArraySections arrays)
{
    const Core::DevicePtr controller = findController(block.device());
    if (arrays != ArraySections::Make || !controller || !refusesNewArraysAsItKeepsItsArrays(controller))
        return false;
    const auto first = std::ranges::find_if(block.statements, opensArray);
    if (first == block.statements.end() || (*first)->m_type == ARRAYR0)
        return true;
    return asksForNewArray((*first)->m_text, getNextArrayNumber(controller));
}

/// Whether the guard, on the controller of `scope`, judges the statement from its source. Without a controller, every
/// guard of the statement judges. Where the block makes no array, what its array sections take is never judged.
bool judges(const Guard& guard, const CommandType& statement, const Core::DevicePtr& scope, bool makesNoArray)
{
    if (guard.kind != statement.m_type)
        return false;
    const Core::DevicePtr controller = findController(scope);
    if (!controller)
        return true;
    const bool takesForArray = guard.opensArray || guard.source == GuardedSource::FreeDriveOrder;
    return guard.judges(statement, *controller) && !(takesForArray && makesNoArray);
}

} // namespace

bool guardsSomethingUnseen(const Section& block, ArraySections arrays)
{
    const bool noArray = makesNoArray(block, arrays);
    return std::ranges::any_of(block.statements, [&](const CommandType* statement) {
        return std::ranges::any_of(kGuards, [&](const Guard& guard) {
            return judges(guard, *statement, block.device(), noArray) && !wasSeen(block.device(), guard.source);
        });
    });
}

void reportUnseenGuard(const Section& block, ArraySections arrays, CError& errors)
{
    const bool noArray = makesNoArray(block, arrays);
    for (const CommandType* statement : block.statements) {
        for (const Guard& guard : kGuards) {
            if (judges(guard, *statement, block.device(), noArray) && !checkSeen(block.device(), guard.source, errors))
                return;
        }
    }
    reportUnseen(errors);
}
