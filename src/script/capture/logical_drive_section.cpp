#include "interface/vocabulary.h"
#include "script/capture/left_out_marks.h"
#include "script/capture/sections.h"
#include "script/support/numbers.h"

using namespace Interface::Vocabulary;

namespace {

constexpr char kUnsupportedWarning[] = " WARNING - this volume type is unsupported on this controller!";
constexpr char kLargeStripeWarning[] =
    " WARNING - this volume can not be migrated or transformed due to it's large stripe size!";

/// The first version of SSD caching has no write policy to choose.
constexpr char kWriteThroughOnlyVersion[] = "1";

bool isUnsupported(const LogicalDrive& drive)
{
    return drive.m_status == ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER;
}

bool hasLargeStripe(const LogicalDrive& drive)
{
    return drive.m_stripeTooLarge == ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE;
}

bool isHidden(const LogicalDrive& drive)
{
    return drive.m_hidden == ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE;
}

std::string cachingIniTitle(const LogicalDrive& drive)
{
    std::string title = "\n; Caching Logical Drive Specifications\n";
    if (isUnsupported(drive))
        title += std::string(";") + kUnsupportedWarning + "\n\n";
    return title;
}

/// After a warning the notes stand outside any comment. The reader passes over them, as they hold no equals sign.
std::string dataIniTitle(const LogicalDrive& drive)
{
    std::string title = "\n; Logical Drive Specifications";
    if (isUnsupported(drive))
        title += std::string("\n;") + kUnsupportedWarning + "\n";
    if (hasLargeStripe(drive))
        title += std::string("\n;") + kLargeStripeWarning + "\n\n";
    if (isHidden(drive))
        title += " (This drive is hidden from the OS)";
    if (drive.m_status == ATTR_VALUE_STATUS_RPI_IN_PROGRESS)
        title += " (This drive is undergoing Rapid Parity Initialization)";
    return title + "\n";
}

/// What the ini form has in its title.
void writeXmlNotes(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (isHidden(drive) && !drive.isCaching())
        script.comment({.xml = "this LogicalDrive is hidden from the OS"});
    if (isUnsupported(drive))
        script.outer().comment({.xml = kUnsupportedWarning});
    if (hasLargeStripe(drive))
        script.outer().comment({.xml = kLargeStripeWarning});
}

/// A blank controller numbers the logical drives that a script makes in the order of the script, and refuses any other
/// number: so a capture of a controller whose logical drives have other numbers fails at the first of them there.
void writeNumberingNote(const ScriptWriter& script, const LogicalDrive& drive, std::string_view keyword)
{
    // Renumbered, such a script would still make the caching logical drive before the one that it caches.
    if (!drive.m_cachesLater.empty()) {
        script.comment(
            "A blank controller cannot make this caching logical drive before logical drive " + drive.m_cachesLater +
            ", which it caches, and this script fails at it there: to build it there, move its caching array "
            "after the array of that logical drive, with the arrays lettered and the logical drives "
            "numbered in the order of the script.");
        return;
    }
    if (drive.m_numberOnBlank.empty())
        return;
    const std::string& own = drive.m_id;
    const std::string& blank = drive.m_numberOnBlank;
    const std::string head = "A blank controller numbers this logical drive " + blank +
                             ", and this script fails at it there: to build it there, change ";
    const std::string name(keyword);
    std::string ini = head + name + "= " + own + " to " + name + "= " + blank;
    std::string xml = head + "ID=\"" + own + "\" to ID=\"" + blank + "\"";
    if (drive.m_isCached) {
        ini += ", and CachedLogicalDrive= " + own + " with it";
        xml += ", and CachedLogicalDrive " + own + " with it";
    }
    script.comment({ini + ".", " " + xml + ". "});
}

void writeRefusedOnBlankWarning(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (!drive.m_refusalOnBlank)
        return;
    script.comment("Warning: A blank controller that makes the logical drives of this script in its order does not "
                   "make this one as this script asks for it, at any size, and this script fails at it there.");
}

void writeCachingNoneWarning(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (!drive.isCachingNone())
        return;
    const std::string warning = "Warning: This caching logical drive caches no logical drive, as where its making, or "
                                "a deletion of it or of the "
                                "logical drive that it cached, stopped part of the way.";
    const std::string advice = "No script builds such a logical drive: delete it, or name the logical drive that it is "
                               "to cache with ";
    script.comment(warning);
    script.comment({advice + "CachedLogicalDrive=.", " " + advice + "a CachedLogicalDrive element. "});
}

void writeCachedWithoutControllerCacheWarning(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (!drive.isCachedWithoutControllerCache())
        return;
    script.comment("Warning: SSDs cache this logical drive while its controller cache is off, as where other software "
                   "turned it off.");
    script.comment(PerForm{.ini = "No script builds such a logical drive: give it Caching= Enabled.",
                           .xml = " No script builds such a logical drive: give it a Caching element of Enabled. "});
}

void writeBelowLeastSizeWarning(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (drive.m_leastSize.empty())
        return;
    script.comment("Warning: This logical drive is smaller than any that a script can make, as where other software "
                   "made it.");
    script.comment("No script builds such a logical drive: give it a size of " + drive.m_leastSize + " MB or more.");
}

void writeCachedDrive(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (!drive.isCaching() || drive.m_cachedDrive.empty())
        return;
    script.statement("CachedLogicalDrive", toOneBasedText(drive.m_cachedDrive));
    if (drive.m_ssdCachingVersion != kWriteThroughOnlyVersion)
        script.statement("CacheWritePolicy", drive.m_cacheWritePolicy);
}

void writeLayout(const ScriptWriter& script, const LogicalDrive& drive)
{
    const std::string sizeBlocks = "SizeBlocks= " + drive.m_sizeBlocks;
    script.statement({.ini = "RAID", .xml = "Raid"}, drive.m_raid);
    script.statementUnlessEmpty("NumberOfParityGroups", drive.m_parityGroups);
    if (drive.m_isSizeInBlocks) {
        script.statement("SizeBlocks", drive.m_sizeBlocksAsked);
    } else {
        script.statement("Size", drive.m_size);
        script.comment({sizeBlocks, sizeBlocks + " "});
    }
    if (!drive.m_sizeOfItsOwn.empty())
        script.comment("This logical drive holds " + drive.m_sizeOfItsOwn + " MB, more than " +
                       (drive.m_isMadeElsewhereOnBlank
                            ? "a blank controller offers where this script makes it, after the logical drives before "
                              "it in the script"
                            : "a script may ask for where it stands, as where other software made it") +
                       ": the size above is the largest that the controller offers there.");
    if (drive.isCaching())
        return;

    script.statement("Sectors", drive.m_sectors);
    script.statement({.ini = "StripSize", .xml = "StripeSize"}, drive.m_stripeSize);
    if (drive.m_isCachingRead)
        script.statementUnlessEmpty("Caching", drive.cachingWord());
    else
        script.comment(LeftOutMarks::kCaching);
}

void writeUniqueId(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (drive.m_volumeUniqueId.empty())
        return;
    script.comment({.ini = "VolumeUniqueID= " + drive.m_volumeUniqueId});
    script.statement({.xml = "VolumeUniqueID"}, drive.m_volumeUniqueId);
}

void writeEncryption(const ScriptWriter& script, const LogicalDrive& drive)
{
    constexpr char kVolatileKeys[] = "EncryptionVolatileKeys= Enable";
    constexpr char kKeyBackup[] = "EncryptionVolatileKeyAction= Backup";

    if (drive.isPlaintextUnread())
        script.comment("PlainText and EncryptionVolatileKeys could not be read");
    else if (drive.isEncryptionRead() && drive.m_encryption == "Off")
        script.comment({.ini = "PlainText= Enable", .xml = "Plaintext Enable"});
    if (!drive.hasVolatileKeys())
        return;
    script.comment({.ini = kVolatileKeys, .xml = kVolatileKeys});
    if (drive.isKeyBackedUp())
        script.comment({.ini = kKeyBackup, .xml = kKeyBackup});
}

/// Where the controller's mode could not be read, neither could whether a login builds it plaintext.
void writePlaintextAdvice(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (!drive.isEncryptionModeRead())
        return;
    if (drive.isOnExpressEncryption()) {
        script.comment("No script builds it plaintext on a controller in express local encryption, which makes "
                       "every logical drive encrypted.");
        return;
    }
    const std::string allowing = ", on a controller that allows plaintext logical drives.";
    script.comment({"To build it plaintext, give it PlainText= Enable under a login (EncryptionUser= and "
                    "EncryptionPassword=)" +
                        allowing,
                    " To build it plaintext, give it a PlainText element of Enable under a login "
                    "(EncryptionUser and EncryptionPassword elements)" +
                        allowing + " "});
}

/// The settings above are comments: the statements that build them need a login, whose password no controller gives
/// away.
void writeEncryptionWarnings(const ScriptWriter& script, const LogicalDrive& drive)
{
    if (drive.isPlaintextWhereNewOnesAreEncrypted()) {
        script.comment(
            "Warning: This logical drive is plaintext, where its controller encrypts the logical drives that "
            "it makes: this script builds it encrypted.");
        writePlaintextAdvice(script, drive);
    }
    if (drive.isEncryptedWhereNewOnesArePlaintext()) {
        script.comment("Warning: This logical drive is encrypted, where its controller's encryption is off: this "
                       "script builds it plaintext.");
        script.comment("To build it encrypted, build it while the controller's encryption is on, then turn the "
                       "encryption off.");
    }
    if (drive.hasVolatileKeys()) {
        script.comment("Warning: The data keys of this logical drive are volatile: this script makes them lasting.");
        // Where the controller's mode could not be read, neither could whether a login makes them volatile.
        if (!drive.isEncryptionModeRead())
            return;
        if (drive.isOnExpressEncryption()) {
            script.comment("No script makes them volatile on a controller in express local encryption.");
            return;
        }
        const bool backedUp = drive.isKeyBackedUp();
        script.comment({"To make them volatile, give it EncryptionVolatileKeys= Enable" +
                            std::string(backedUp ? " and EncryptionVolatileKeyAction= Backup" : "") +
                            " under a login (EncryptionUser= and EncryptionPassword=).",
                        " To make them volatile, give it an EncryptionVolatileKeys element of Enable" +
                            std::string(backedUp ? " and an EncryptionVolatileKeyAction element of Backup" : "") +
                            " under a login (EncryptionUser and EncryptionPassword elements). "});
    }
}

} // namespace

void writeLogicalDriveSection(const ScriptWriter& script, const LogicalDrive& drive)
{
    // A logical drive that holds data and one that caches another are built by other statements: where its kind could
    // not be read, none stands for it. Nor does one where its configuration could not be read, which leaves its RAID
    // level and size untold.
    if (!drive.isKindRead() || !drive.isLayoutRead()) {
        script.verbatim({.ini = "\n; Logical Drive Specifications\n"});
        script.comment(LeftOutMarks::logicalDrive(drive.m_id));
        return;
    }
    const char* keyword = drive.isCaching() ? "CachingLogicalDrive" : "LogicalDrive";
    script.verbatim({.ini = drive.isCaching() ? cachingIniTitle(drive) : dataIniTitle(drive)});
    const ScriptWriter body = script.openSection(keyword, drive.m_id);
    writeNumberingNote(body, drive, keyword);
    writeRefusedOnBlankWarning(body, drive);
    writeCachingNoneWarning(body, drive);
    writeBelowLeastSizeWarning(body, drive);
    writeCachedWithoutControllerCacheWarning(body, drive);
    writeCachedDrive(body, drive);
    writeXmlNotes(body, drive);
    writeLayout(body, drive);
    writeUniqueId(body, drive);
    writeEncryption(body, drive);
    writeEncryptionWarnings(body, drive);
    script.closeSection(keyword);
}
