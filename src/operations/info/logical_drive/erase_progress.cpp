// How the erase of a logical drive stands.
#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "interface/vocabulary.h"
#include "operations/info/erase/erase_word.h"
#include "operations/info/logical_drive/read_logical_drive_info.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// Unlike those of a physical drive, these do not name the method of a sanitize.
const char* patternValueOf(EraseWord::Pattern pattern)
{
    switch (pattern) {
    case EraseWord::Pattern::Pattern1:
        return ATTR_VALUE_ERASE_PATTERN_1;
    case EraseWord::Pattern::Pattern3:
        return ATTR_VALUE_ERASE_PATTERN_3;
    case EraseWord::Pattern::Pattern4:
        return ATTR_VALUE_ERASE_PATTERN_4;
    case EraseWord::Pattern::RestrictedSanitize:
        return ATTR_VALUE_ERASE_RESTRICTED_SANITIZE;
    case EraseWord::Pattern::UnrestrictedSanitize:
        return ATTR_VALUE_ERASE_UNRESTRICTED_SANITIZE;
    case EraseWord::Pattern::Unmap:
        return ATTR_VALUE_ERASE_UNMAP;
    case EraseWord::Pattern::Pattern2:
    case EraseWord::Pattern::Unnamed:
        break;
    }
    return ATTR_VALUE_ERASE_PATTERN_2;
}

} // namespace

void ReadLogicalDriveInfo::readEraseProgress(Schema::LogicalDrive& drive)
{
    SenseControllerCommand<SenseDriveEraseProgressTrait> sense;
    if (!sense.execute(drive))
        return;

    // A controller for few logical drives keeps no erase words for them.
    const auto entry = LogicalDriveEraseStates::find(drive, sense.buffer(), drive.GetDriveNumber());
    if (!entry)
        return;

    const EraseWord word(static_cast<std::uint16_t>(*entry));
    drive.SetAttribute(ATTR_NAME_ERASE_STATUS, eraseProgressOf(word).eraseStatus);
    if (word.state() == EraseWord::State::Queued || word.state() == EraseWord::State::Erasing) {
        drive.SetAttribute(ATTR_NAME_ERASE_PATTERN, patternValueOf(word.pattern()));
        drive.SetAttribute(ATTR_NAME_ERASE_PERCENT_COMPLETE, static_cast<std::uint8_t>(word.percentComplete()));
    }
}

} // namespace Operations
