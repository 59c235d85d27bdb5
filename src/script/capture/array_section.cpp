#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "interface/vocabulary.h"
#include "script/capture/left_out_marks.h"
#include "script/capture/sections.h"
#include "script/support/numbers.h"
#include "script/support/script_words.h"

using namespace Interface::Vocabulary;

namespace {

/// Empty where there is no choice to record: a caching array and hard drives never have the bypass path. A data array
/// of SSDs has its choice recorded also beside a caching array: a blank controller puts a new one on the path, and
/// there a logical drive takes an SSD cache only with the controller cache, and keeps no Caching= Disabled.
std::string_view ioBypassWord(const Array& array)
{
    if (array.isCaching())
        return "";
    if (array.m_accelerationMode == ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH)
        return "Enable";

    const bool isSolidState = array.m_driveType == getInterfaceShortName(ATTR_VALUE_INTERFACE_SATA_SSD) ||
                              array.m_driveType == getInterfaceShortName(ATTR_VALUE_INTERFACE_SAS_SSD);
    return isSolidState && array.m_accelerationMode == ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT ? "Disable" : "";
}

/// Only a drive that was read tells its interface.
bool isDriveTypeRead(const Array& array)
{
    return !array.m_driveTypeText.empty();
}

void writeSummaryComments(const ScriptWriter& script, const Array& array)
{
    script.comment(isDriveTypeRead(array) ? "Array Drive Type is " + array.m_driveTypeText
                                          : "Array Drive Type could not be read");
    script.comment(array.m_isStateRead ? Common::format("Array Free Space %6.0f GBytes", array.freeGibibytes())
                                       : "Array Free Space could not be read");
    for (const std::string& line : array.m_authenticationComments)
        script.verbatim({.ini = line});
}

void writeSummaryStatements(const ScriptWriter& script, const Array& array)
{
    // A type that does not select the array's own drives would make the script fail.
    if (array.m_isDriveTypeSelectable)
        script.statement("DriveType", array.m_driveType);
    else if (!isDriveTypeRead(array))
        script.comment("Array Drive Type could not be read");
    if (array.m_isStateRead)
        script.statement("FreeSpaceKB", std::to_string(parseUInt64(array.m_freeBlocks) / kBlocksPerKibibyte));
    else
        script.comment("Array Free Space could not be read");
}

void writeIoBypass(const ScriptWriter& script, const Array& array)
{
    script.statementUnlessEmpty("SSDFendrel", ioBypassWord(array));
}

/// Where the logical drives stand on different drives, no list of drives builds the array again: any that the capture
/// named would build it otherwise, or not at all, on a twin.
void writeDriveSetWarning(const ScriptWriter& script, const Array& array)
{
    if (array.m_hasOneDriveSet)
        return;
    script.comment("Warning: The logical drives of this array stand on different drives, as an expansion, move, "
                   "shrink or split of it stopped part of the way.");
    script.comment(array.m_isSplitPartOfTheWay
                       ? "No script builds such an array, so the capture names no drives for it: delete the logical "
                         "drives that were not split, from the last one down, and mirror the others again."
                       : "No script builds such an array, so the capture names no drives for it: give it the drives "
                         "that it is to have.");
    for (const auto& [id, drives] : array.m_logicalDriveDriveIds)
        script.comment("Logical drive " + id + " stands on " + Common::join(drives, ", "));
}

/// An OnlineSpare statement gives its spares to every logical drive of the array, so none builds one whose logical
/// drives have different spares: the capture names the spares of the array and says what each logical drive has.
void writeSpareSetWarning(const ScriptWriter& script, const Array& array)
{
    if (array.m_hasOneSpareSet)
        return;
    script.comment(LeftOutMarks::kSparesOfEachLogicalDrive);
    script.comment("No script builds such an array: the spares that it names are given to every logical drive of it. "
                   "To make it whole, run the change of its spares again.");
    for (const auto& [id, spares] : array.m_logicalDriveSpareIds)
        script.comment("Logical drive " + id +
                       (spares.empty() ? " has no spares" : " has the spares " + Common::join(spares, ", ")));
}

/// A drive list takes drives of one interface only, as where the array is made.
void writeInterfaceWarning(const ScriptWriter& script, const Array& array)
{
    if (!array.m_mixesInterfaces)
        return;
    script.comment("Warning: The drives of this array are of more than one kind, as where other software made it.");
    script.comment("No script builds such an array: give it drives of one kind.");
}

/// A script refuses such drives, so the capture names them as they are and says what builds the array.
void writeRefusedDriveWarning(const ScriptWriter& script, const Array& array)
{
    if (array.m_refused.ids.empty())
        return;
    script.comment("Warning: A script does not take every drive of this array for it (" +
                   Common::join(array.m_refused.ids, ", ") +
                   "), as a drive that is not OK, or a spare of another kind or too small.");
    script.comment("No script builds such an array while it is so: replace the drive, or name another in its place.");
}

void writeSparesOfNoUseWarning(const ScriptWriter& script, const Array& array)
{
    if (!array.m_hasSparesOfNoUse)
        return;
    script.comment("Warning: This array has spares though no logical drive of it is fault tolerant, as where other "
                   "software made it.");
    script.comment("No script builds such an array while predictive spare activation is off: turn it on, or leave "
                   "the spares out.");
}

/// A list that misses some of the array's drives would build it on the others.
void writeDataDrives(const ScriptWriter& script, const Array& array)
{
    if (!array.m_areDataDrivesRead) {
        script.comment(LeftOutMarks::kDrives);
        return;
    }
    if (array.m_dataDriveIds.empty())
        return;
    script.comment(Common::join(array.m_dataDriveDetails, script.isXml() ? "," : ", "));
    if (array.m_hasOneDriveSet)
        script.statement("Drive", Common::join(array.m_dataDriveIds, ", "));
}

void writeSpares(const ScriptWriter& script, const Array& array)
{
    // An array has data drives: where the reading lost them, it lost its spares with them.
    if (array.m_dataDriveIds.empty() || !array.m_areSparesRead) {
        script.comment(LeftOutMarks::kSpares);
        return;
    }
    const bool hasSpares = !array.m_spareDriveIds.empty();
    if (hasSpares && array.m_spareRebuildMode == ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING)
        script.statement("OnlineSpareMode", "AutoReplace");
    script.statement("OnlineSpare", hasSpares ? Common::join(array.m_spareDriveIds, ", ") : "No");
}

/// Whether an array holds data or caches others decides what a script builds of it, and none builds the other kind
/// well: where it could not be read, no statement stands for the array.
void writeUnreadArray(const ScriptWriter& script, const Array& array)
{
    script.verbatim({.ini = "\n; Array Specifications\n"});
    script.comment(LeftOutMarks::array(array.m_label));
    for (const LogicalDrive& drive : array.m_logicalDrives)
        writeLogicalDriveSection(script, drive);
}

} // namespace

void writeArraySection(const ScriptWriter& script, const Array& array)
{
    if (!array.isKindRead()) {
        writeUnreadArray(script, array);
        return;
    }
    const char* keyword = array.isCaching() ? "CachingArray" : "Array";
    script.verbatim({.ini = array.isCaching() ? "\n; Caching Array Specifications\n" : "\n; Array Specifications\n"});
    const ScriptWriter body = script.openSection(keyword, array.m_label);
    if (!array.m_isStateRead)
        body.comment("Array Status could not be read");
    else if (array.m_status != "OK")
        body.comment("Array Status is " + array.m_status);
    writeDriveSetWarning(body, array);
    writeInterfaceWarning(body, array);
    writeRefusedDriveWarning(body, array);
    writeSparesOfNoUseWarning(body, array);
    writeSpareSetWarning(body, array);

    if (script.isXml()) {
        writeSummaryStatements(body.outer(), array);
        writeIoBypass(body.outer(), array);
        writeDataDrives(body, array);
    } else {
        writeSummaryComments(body, array);
        writeDataDrives(body, array);
        writeIoBypass(body, array);
    }
    if (!array.isCaching())
        writeSpares(body, array);

    for (const LogicalDrive& drive : array.m_logicalDrives)
        writeLogicalDriveSection(body, drive);
    script.closeSection(keyword);
}
