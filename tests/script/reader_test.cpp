#include "script/reader/input_file_reader.h"

#include "common/text.h"
#include "interface/vocabulary.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <set>

using namespace Interface::Vocabulary;
using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

namespace {

struct ReadScript {
    explicit ReadScript(const std::string& text, const std::string& name = "script.ini")
        : reader(directory.write(name, text), false, errors)
    {}

    std::string report() const
    {
        std::string lines;
        for (const auto& entry : errors.entries())
            lines += CError::formatLine(entry);
        return lines;
    }

    /// "KEYWORD=value" for each statement, with "|" after each block.
    std::string statements() const
    {
        std::string text;
        for (const Command::Block& block : reader.getCommand().blocks()) {
            for (const CommandType& statement : block)
                text += std::string(statement.m_keyword) + "=" + statement.m_text + " ";
            text += "|";
        }
        return text;
    }

    const CommandType& first() const { return reader.getCommand().blocks().at(0).at(0); }

    Testing::TemporaryDirectory directory;
    CError errors{directory.path("error.ini")};
    InputFileReader reader;
};

std::string xml(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<Config.document>\n" + body + "\n</Config.document>\n";
}

TEST(Reader, StoresEachValueAsItsKeywordWantsIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {"QueueDepth= auto", ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC},
        {"Latency= High", ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50},
        {"raid=adg", ATTR_VALUE_RAID_6},
        {"OnlineSpareMode= autoreplace", ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING},
        {"HbaMode= no", ATTR_VALUE_HBA_MODE_ENABLED_FALSE},
        {"ClearConfigurationWithDataLoss= Forced", ATTR_NAME_CLEAR_CONFIGURATION_FORCED},
        {"InstantSecureErase= true", ""},
        {"StripSize= 1024", "1024"},
        {"SurfaceScanDelay= 30", "30"},
        {"MNPDelay= 1440", "1440"},
        {"LogicalDrive= next", "NEXT"},
        {"Split= true", "TRUE"},
        {" \xFF Controller =\tSlot 1 \r", "SLOT 1"},
        {"ChassisName= Rack a=b", "Rack a=b"},
        {"$Level= 5\n$level= 1\nRaid= $LEVEL", ATTR_VALUE_RAID_1},
        {"$name= x\nChassisName= $name", "$name"},
        // A free text may name a secret keyword where no statement follows it.
        {"EncryptionRecoveryQuestion= Where is my EncryptionPassword kept?", "Where is my EncryptionPassword kept?"},
        {"ChassisName= ControllerPassword vault", "ControllerPassword vault"},
        {"Firmware= /srv/EncryptionMasterKey/fw.bin", "/srv/EncryptionMasterKey/fw.bin"},
        // Ordinary words around the first words of secret keywords, and a secret keyword that no equals sign follows.
        {"ChassisName= Controller Port: 1I", "Controller Port: 1I"},
        {"ChassisName= Encryption Policy: strict", "Encryption Policy: strict"},
        {"ChassisName= Controllers: 2 in rack B", "Controllers: 2 in rack B"},
        {"ChassisName= Rack 4 EncryptionKey: blue binder", "Rack 4 EncryptionKey: blue binder"},
        {"ChassisName= Encryption Unit: 3", "Encryption Unit: 3"},
        {"EncryptionRecoveryQuestion= Where is the Controller Password: kept?",
         "Where is the Controller Password: kept?"},
        {"Firmware= /srv/fw/ControllerFw.bin", "/srv/fw/ControllerFw.bin"},
        {"FreeSpaceKB= Controllers", "CONTROLLERS"},
    };
    for (const auto& [text, value] : cases) {
        const ReadScript script(text);
        ASSERT_EQ(script.report(), "") << text;
        EXPECT_EQ(script.first().m_text, value) << text;
    }
}

// No option word of the language may pass for a secret keyword mistyped, or it would be refused.
TEST(Reader, TakesEveryOptionWordAsWritten)
{
    for (const Keyword& keyword : keywordTable()) {
        if (keyword.value.type != CommandType::OPTION_VALUE)
            continue;
        for (const CommandOptionTypePair& option : keyword.value.options.m_pairs) {
            const std::string statement = std::string(keyword.name) + "= " + std::string(option.m_option);
            EXPECT_EQ(ReadScript(statement).report(), "") << statement;
        }
    }
}

TEST(Reader, RejectsABadValueWithTheCodeOfItsKeyword)
{
    const std::pair<std::string, int> cases[] = {
        {"Action= Destroy", 3000},
        {"SurfaceScanDelay= 31", 3000},
        {"SurfaceScanDelay= -1", 3000},
        {"SurfaceScanDelay= 4294967297", 3000},
        {"SurfaceScanDelay= 18446744073709551617", 3000},
        {"MNPDelay= 1441", 3000},
        {"RebuildPriority= Urgent", 2823},
        {"LogicalDrive= First", 2834},
        {"CachingLogicalDrive= Next", 2883},
        {"SizeBlocks= 1.5", 2843},
        {"StripSize= 48", 2844},
        {"DriveType=", 2880},
        {"Drive= 1I:1:1\0,1I:1:2"s, 2832},
        {"Ra\0id= 5"s, 3001},
    };
    for (const auto& [text, code] : cases) {
        const ReadScript script(text);
        EXPECT_FALSE(script.reader.readOk()) << text;
        EXPECT_EQ(script.errors.lastError(), code) << text;
        EXPECT_EQ(script.statements(), "") << text;
    }
}

// A key is named as typed, as far as a keyword could reach (letters, digits and underscores). One that is a whole
// keyword mistyped at most once is named whole where that keyword holds no secret; any other is named whole unless a
// stretch of it is a secret keyword mistyped at most once. Then it is named up to the end of that stretch, and the
// unknown key after it is withheld, as it may be the rest of the secret.
TEST(Reader, NamesAnUnknownKeyWholeUnlessItMayHoldASecretKeyword)
{
    const struct {
        const char* key;
        const char* name;
        bool mayHoldASecret;
        bool inXml;
    } cases[] = {
        {"Raidd", "RAIDD", false, true},
        {"Drive2", "DRIVE2", false, true},
        {"Raid_Level", "RAID_LEVEL", false, true},
        {"2ndDrive", "2NDDRIVE", false, false},
        {"Hba_WW_IDs", "HBA_WW_IDS", false, true},
        {"Drive Type", "DRIVE", false, false},
        // Typos of keywords that hold no secret, and words that only begin like a secret keyword.
        {"Controllers", "CONTROLLERS", false, true},
        {"Controller1", "CONTROLLER1", false, true},
        {"Controler", "CONTROLER", false, true},
        {"Encryptions", "ENCRYPTIONS", false, true},
        {"Encryptoin", "ENCRYPTOIN", false, true},
        {"EncryptionKeyManagr", "ENCRYPTIONKEYMANAGR", false, true},
        {"EncryptionRekeyVolme", "ENCRYPTIONREKEYVOLME", false, true},
        {"ControllerPasswordModes", "CONTROLLERPASSWORDMODES", false, true},
        {"ControllerPasswordModx", "CONTROLLERPASSWORDMODX", false, true},
        {"ControllerPasswordMod", "CONTROLLERPASSWORDMOD", false, true},
        {"ControllerSlot", "CONTROLLERSLOT", false, true},
        {"Encryption_Policy", "ENCRYPTION_POLICY", false, true},
        // Secret keywords mistyped once, or written right and glued to more.
        {"EncryptionPasswrd", "ENCRYPTIONPASSWRD", true, true},
        {"EncryptionPasswrd_Zq7", "ENCRYPTIONPASSWRD", true, true},
        {"encryptionMASTERky", "ENCRYPTIONMASTERKY", true, true},
        {"EncryptionPassw0rdZq7", "ENCRYPTIONPASSW0RD", true, true},
        {"Encryption_Password", "ENCRYPTION_PASSWORD", true, true},
        {"Encryption Password", "ENCRYPTION", true, true},
        {"Encryption.Password", "ENCRYPTION", true, true},
        {"Encryption-Password:Qv3", "ENCRYPTION", true, false},
        {"Encry\xE2\x80\x8BptionPassword", "ENCRY", true, true},
        {"My_EncryptionPasswordQv3", "MY_ENCRYPTIONPASSWORD", true, true},
        {"Drive_ControllerPasswrd_Zq7", "DRIVE_CONTROLLERPASSWRD", true, true},
        {"ControllerPasswordModeQv3", "CONTROLLERPASSWORD", true, true},
        {"ControllerPasswordUnlo9z", "CONTROLLERPASSWORD", true, true},
    };
    const std::string withheld = "not shown, as it follows a secret keyword\n";
    for (const auto& [key, name, mayHoldASecret, inXml] : cases) {
        const std::string next = mayHoldASecret ? withheld : "\"WQZV9XQ7= \"\n";
        // A name that is a keyword would read as a statement of it, so the error says why none was read. The XML form
        // has no lines to name.
        const bool isAWithheldKeyword = mayHoldASecret && Command::findKeyword(name);
        const std::string quoted = "\"" + std::string(name) + "= \"";
        const auto firstLine = [&](const std::string& line, const char* piece) {
            if (!isAWithheldKeyword)
                return "ERROR: (3001) Invalid Command, " + line + ": " + quoted + "\n";
            return "ERROR: (3001) Invalid Command, " + (line == "line 0" ? "" : line + ": ") + quoted +
                   " is withheld and not read, as the rest of its " + piece + " may hold a secret.\n";
        };
        const ReadScript ini(std::string(key) + "= 5\nWqzv9Xq7= Rt\n");
        EXPECT_EQ(ini.report(), firstLine("line 1", "key") + "ERROR: (3001) Invalid Command, line 2: " + next) << key;
        if (!inXml)
            continue;
        const std::string elementName = std::string(key).substr(0, std::string(key).find(' '));
        const ReadScript element(xml("<" + std::string(key) + ">5</" + elementName + "><Wqzv9Xq7>Rt</Wqzv9Xq7>"),
                                 "script.xml");
        EXPECT_EQ(element.report(), firstLine("line 0", "tag") + "ERROR: (3001) Invalid Command, line 0: " + next)
            << key;
    }
}

// A value of a keyword that holds no secret is refused where a stretch of it is a secret keyword mistyped at most once,
// or where one runs on from the key into it: it may be a second statement, which the first would swallow. It is shown
// up to the end of that stretch.
TEST(Reader, RefusesAValueThatHoldsASecretKeywordMistypedAtMostOnce)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Raid= 5 Encryption:Password= Zq7Wk4Xv9!", "(2842) Invalid Raid, line 1: \"RAID= 5 ENCRYPTION:PASSWORD\""},
        {"Raid= 5 Encry\xE2\x80\x8BptionPassword= Zq7Wk4Xv9!",
         "(2842) Invalid Raid, line 1: \"RAID= 5 ENCRY\xE2\x80\x8BPTIONPASSWORD\""},
        {"Raid= 5 EncryptionPasswrd_Zq7Wk4= 5", "(2842) Invalid Raid, line 1: \"RAID= 5 ENCRYPTIONPASSWRD\""},
        {"Controller= First Controller:Password Zq7Wk4Xv9!",
         "(3000) Invalid Option, line 1: \"CONTROLLER= FIRST CONTROLLER:PASSWORD\""},
        {"Encryption=Password= Zq7Wk4Xv9!", "(3000) Invalid Option, line 1: \"ENCRYPTION= PASSWORD\""},
        {"Controller=Password Zq7Wk4Xv9!", "(3000) Invalid Option, line 1: \"CONTROLLER= PASSWORD\""},
        // A free text only where an equals sign follows.
        {"Firmware= fw.bin Encryption=Password= Zq7Wk4Xv9!",
         "(3000) Invalid Option, line 1: \"FIRMWARE= FW.BIN ENCRYPTION=PASSWORD\""},
        {"ChassisName= Rack Controller Password = Zq7Wk4Xv9!",
         "(3000) Invalid Option, line 1: \"CHASSISNAME= RACK CONTROLLER PASSWORD\""},
        {"ChassisName= Rack ControllerPasswordx= Zq7Wk4Xv9!",
         "(3000) Invalid Option, line 1: \"CHASSISNAME= RACK CONTROLLERPASSWORD\""},
    };
    for (const auto& [text, report] : cases) {
        const ReadScript script(text + "\nWqzv9Xq7= Rt");
        EXPECT_EQ(script.report(), "ERROR: " + report +
                                       "\nERROR: (3001) Invalid Command, line 2: not shown, as it follows a secret "
                                       "keyword\n")
            << text;
        EXPECT_EQ(script.statements(), "") << text;
    }

    // A keyword that begins with a secret one, written right, is none.
    const ReadScript plain("Raid= 5 ControllerPasswordMode= Remove\nRaidd= 5");
    EXPECT_EQ(plain.report(), "ERROR: (2842) Invalid Raid, line 1: \"RAID= 5 CONTROLLERPASSWORDMODE= REMOVE\"\n"
                              "ERROR: (3001) Invalid Command, line 2: \"RAIDD= \"\n");
}

// Where the scan stops: a secret keyword mistyped twice or more is read as any other text.
TEST(Reader, TakesASecretKeywordMistypedTwiceForAnyOtherText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Encrpytion_Password= 5", "ERROR: (3001) Invalid Command, line 1: \"ENCRPYTION_PASSWORD= \"\n"},
        {"Raid= 5 Controller-Passwrd= 5", "ERROR: (2842) Invalid Raid, line 1: \"RAID= 5 CONTROLLER-PASSWRD= 5\"\n"},
    };
    for (const auto& [text, report] : cases) {
        const ReadScript script(std::string(text) + "\nRaidd= 5");
        EXPECT_EQ(script.report(), report + std::string("ERROR: (3001) Invalid Command, line 2: \"RAIDD= \"\n"))
            << text;
    }
}

// The rest of a secret may follow its keyword after blank or comment lines; the first statement after them is not
// shown unless it is one that the language knows.
TEST(Reader, WithholdsTheFirstStatementAfterASecretKeyword)
{
    const std::string withheld = "ERROR: (3001) Invalid Command, line 3: not shown, as it follows a secret keyword\n";
    for (const char* between :
         {"", "   \t", "; a comment", "// EncryptionPassword= x", "\r", "Qv3 without sign", "=x"}) {
        const ReadScript script("EncryptionPassword=\n" + std::string(between) + "\nWqzv9Xq7=Rt\n");
        EXPECT_EQ(script.report(), withheld) << between;
    }
    // The line as it is read, without the stray byte; a key that may be a secret keyword mistyped, one that runs on
    // into the value, a value that holds one, and the first word of one alone, which an editor may have broken off.
    for (const char* opening :
         {"Encryption\xFFPassword=", "Controlle\xFFrPassword=", "EncryptionPasswrd Qv", "Controller_Password Qv",
          "Encry\xC2\xADptionPassword= Qv", "Encryption=Password= Qv", "Raid= 5 Encryption Password Qv",
          "ChassisName= Where is the Controller Password: kept?", "Encryption", " Encrpytion ", "controler"}) {
        const ReadScript script(std::string(opening) + "\n\nWqzv9Xq7=Rt\n");
        EXPECT_THAT(script.report(), testing::EndsWith(withheld)) << opening;
    }

    // A secret keyword that a line end cuts in two, written right or mistyped once, with blank or comment lines
    // between its halves, after a statement or in a comment: neither the line with its rest nor the line after it is
    // shown.
    for (const char* cut :
         {"EncryptionPass\nwordQv3= 1", "ControllerPasswo\r\nrdQv3= 1", "EncryptionPass \n\n\twordQv3= 1",
          "EncryptionPass\n; x\n// y\nwordQv3= 1", "Raid= 5 EncryptionPass\nwordQv3= 1",
          "; the EncryptionPass\nwordQv3= 1", "ChassisName= Rack Encryptoin\nPassword= Qv3",
          "Co\nntrolerPasswordQv3= 1", "Encry\npti\n\nonMasterKyQv3= 1", "EncryptionMaster\nKeyQv3= 1",
          "; the ControllerPassword\n_Qv3= 1", "; the EncryptionPass\n; other\nwordQv3= 1",
          // From a key, or through it, across its equals sign.
          "Encryption= Pass\nwordQv3= 1", "Encryption= Pass\n\nwrdQv3= 1", "Encryption\nPass= wordQv3"}) {
        const ReadScript script(std::string(cut) + "\nWqzv9Xq7=Rt\n");
        EXPECT_THAT(script.report(), Not(HasSubstr("QV3"))) << cut;
        EXPECT_THAT(script.report(), testing::EndsWith(": " + withheld.substr(withheld.find("not shown")))) << cut;
        EXPECT_THAT(script.report(), Not(HasSubstr("WQZV"))) << cut;
    }

    // A statement in between ends the withholding, and a keyword that only begins like a secret one holds no secret,
    // nor does a comment whose words only begin like one, nor a line whose end only begins like one, whatever follows.
    for (const char* before :
         {"EncryptionPassword=\nRaid= 5", "EncryptionPassword=\n$x= 1", "ControllerPasswordMode= Remove",
          "; two Controllers, Encryptions= 2", "Encryption= Enable", "ChassisName= Controller room",
          "ChassisName= Controller Port: 1I", "Controler= Slot 1", "Controllers= Slot 1", "Encryptoin = Enable",
          "EncryptionKeyManagr= Local", "ChassisName= Acme Co", "ChassisName= Acme e", "Controller notes", "ReadCach",
          "; see the Co", "ReadCach\n\n; x", "; Controller Password",
          "; on the Encryption\nC_earConfigurationWithDataLoss= 1"}) {
        const ReadScript script(std::string(before) + "\nRaidd= 5\n");
        EXPECT_THAT(script.report(), HasSubstr("\"RAIDD= \"")) << before;
    }
}

// An XML script has no lines, but a secret that holds a '<' becomes elements of its own. A secret element that holds
// elements is refused with the error of its keyword, and nothing in it is named or read; one that names a secret
// keyword otherwise, or may be a mistyped one, holds nothing that is read either.
TEST(Reader, RefusesASecretElementThatHoldsElementsAndReadsNothingInIt)
{
    const std::string refused = "ERROR: (3000) Invalid Option, line 0: \"ENCRYPTIONPASSWORD= \"\n";
    const std::pair<const char*, std::string> cases[] = {
        {"<EncryptionPassword>Qv<Ab1zq/>x<Wqzv9Xq7/>y</EncryptionPassword>", refused},
        {"<EncryptionPassword>Qv<Raid>Wqzv9Xq7</Raid></EncryptionPassword>", refused},
        {"<EncryptionPassword>Qv<ChassisName>Wqzv9Xq7</ChassisName></EncryptionPassword>", refused},
        {"<encryptionpassword ID=\"Qv\"><A><B><Wqzv9Xq7/></B></A></encryptionpassword>", refused},
        {"<ControllerPassword>p4<Wqzv9Xq7/></ControllerPassword>",
         "ERROR: (3000) Invalid Option, line 0: \"CONTROLLERPASSWORD= \"\n"},
        {"<EncryptionPasswrd>Qv<ChassisName>Wqzv9Xq7</ChassisName></EncryptionPasswrd>",
         "ERROR: (3001) Invalid Command, line 0: \"ENCRYPTIONPASSWRD= \"\n"},
        {"<Encryption Password>Qv<Raid>Wqzv9Xq7</Raid></Encryption>",
         "ERROR: (3001) Invalid Command, \"ENCRYPTION= \" is withheld and not read, as the rest of its tag may hold a "
         "secret.\n"},
        {"<Raid Note=\"EncryptionPassword\">Qv<Wqzv9Xq7/></Raid>",
         "ERROR: (3001) Invalid Command, \"RAID= \" is withheld and not read, as the rest of its tag may hold a "
         "secret.\n"},
        {"<ChassisName>EncryptionPassword<Raid>Wqzv9Xq7</Raid></ChassisName>",
         "ERROR: (3000) Invalid Option, line 0: \"CHASSISNAME= \"\n"},
        // One that runs on from the element's name into its text.
        {"<Encryption>Password= Qv<Wqzv9Xq7/>x</Encryption>",
         "ERROR: (3000) Invalid Option, line 0: \"ENCRYPTION= \"\n"},
        {"<Encryption>Password<Raid>Wqzv9Xq7</Raid></Encryption>",
         "ERROR: (3000) Invalid Option, line 0: \"ENCRYPTION= \"\n"},
        {"<Encryption>Password= Qv</x><Wqzv9Xq7/>", "ERROR: (3000) Invalid Option, line 0: \"ENCRYPTION= \"\n"},
        // A '<' in the secret that made a closing tag: the rest runs on to one of the element's own name, or to the
        // end.
        {"<EncryptionPassword>Qv</x><ChassisName>Wqzv9Xq7</ChassisName>", refused},
        {"<EncryptionPassword>Qv</x><Wqzv9Xq7/>Rt</EncryptionPassword>", refused},
        {"<EncryptionPassword>Qv</ Wqzv9Xq7>", refused},
        {"<EncryptionPassword>Qv</>", refused},
        {"<Raid>5 EncryptionPassword= Qv</x><Wqzv9Xq7/>", "ERROR: (2842) Invalid Raid, line 0: \"RAID= \"\n"},
    };
    for (const auto& [elements, report] : cases) {
        const ReadScript script(xml(elements), "script.xml");
        EXPECT_FALSE(script.reader.readOk()) << elements;
        EXPECT_EQ(script.report(), report) << elements;
        EXPECT_EQ(script.statements(), "") << elements;
    }

    // What follows the secret element is read again.
    for (const char* elements : {"<EncryptionPassword>Qv<Wqzv9Xq7/></EncryptionPassword><Raid>5</Raid>",
                                 "<EncryptionPassword>Qv</x><Raid>Wqzv9Xq7</encryptionPassword><Raid>5</Raid>"}) {
        const ReadScript after(xml(elements), "script.xml");
        EXPECT_EQ(after.report(), refused) << elements;
        EXPECT_EQ(after.statements(), "RAID=" + std::string(ATTR_VALUE_RAID_5) + " |") << elements;
    }
}

// The element after one that names a secret keyword is not shown either, unless it is a known statement.
TEST(Reader, WithholdsTheElementAfterASecretKeyword)
{
    const std::string withheld = "ERROR: (3001) Invalid Command, line 0: not shown, as it follows a secret keyword\n";
    for (const char* elements : {"<EncryptionPassword></EncryptionPassword><Wqzv9Xq7>Rt</Wqzv9Xq7>",
                                 "<ChassisName ID=\"EncryptionPassword\"/><Wqzv9Xq7>Rt</Wqzv9Xq7>"}) {
        const ReadScript script(xml(elements), "script.xml");
        EXPECT_THAT(script.report(), HasSubstr(withheld)) << elements;
        EXPECT_THAT(script.report(), Not(HasSubstr("WQZV"))) << elements;
    }

    // A secret keyword that the end of a tag, a closing tag or a comment cuts in two, written right or mistyped once:
    // across a tag and its text, two elements' names, a text and a child, a closing tag and the next element.
    const std::pair<const char*, const char*> cuts[] = {
        {"<Raid Encryption>Password= Qv3</Raid>", "(3001) Invalid Command, line 0: \"RAID= \""},
        {"<Firmware Encryption>Password= Qv3</Firmware>", "(3001) Invalid Command, line 0: \"FIRMWARE= \""},
        {"<Raid ControllerP>assword= Qv3</Raid>", "(3001) Invalid Command, line 0: \"RAID= \""},
        {"<Encryption>Pasword= Qv3</Encryption>", "(3000) Invalid Option, line 0: \"ENCRYPTION= PASWORD\""},
        {"<Encryption>\n  Password= Qv3\n</Encryption>", "(3000) Invalid Option, line 0: \"ENCRYPTION= PASSWORD\""},
        {"<Encryption Note=\"x\">Pasword= Qv3</Encryption>", "(3000) Invalid Option, line 0: \"ENCRYPTION= PASWORD\""},
        {"<Encryptoin>Password= Qv3</Encryptoin>", "(3001) Invalid Command, line 0: \"ENCRYPTOIN= \""},
        {"<EncryptionPass/><wordQv3/>", "(3001) Invalid Command, line 0: \"ENCRYPTIONPASS= \""},
        {"<EncryptionMaster/>\n<!-- x -->\n<KyQv3/>", "(3001) Invalid Command, line 0: \"ENCRYPTIONMASTER= \""},
        {"<Raid>5 EncryptionPass<wordQv3/></Raid>", "(2842) Invalid Raid, line 0: \"RAID= 5 ENCRYPTIONPASS\""},
        {"<Raid>5 Encryption</Raid><Password_Qv3/>", "(2842) Invalid Raid, line 0: \"RAID= 5 ENCRYPTION\""},
        {"<Raid>5 Encryption\n</Raid>\n  <Pasword_Qv3/>", "(2842) Invalid Raid, line 0: \"RAID= 5 ENCRYPTION\""},
        {"<Raid>5 ControllerPassword</Raid><_Qv3/>", "(2842) Invalid Raid, line 0: \"RAID= 5 CONTROLLERPASSWORD\""},
        // A '/' that ends a tag early leaves the rest of it, up to its '>', in the text; a closing tag of another name
        // is a piece of its own, and one that holds a secret keyword withholds what comes after it.
        {"<Raid /oNTroLLeRpAsswOR>d= Qv3</Raid>", "(2842) Invalid Raid, line 0: \"RAID= \""},
        {"<Controller ID=\"FIRST\"></ControlLe/><rPasswordQv3/>",
         "(3001) Invalid Command, line 0: not shown, as it follows a secret keyword"},
        {"<Controller ID=\"FIRST\"></EncryptionPassword Qv3>",
         "(3001) Invalid Command, line 0: not shown, as it follows a secret keyword"},
        // Such a closing tag joins on through the pieces after it.
        {"<Controller ID=\"FIRST\"></En/><c/><ryptionPasswordQv3/>", "(3001) Invalid Command, line 0: \"C= \""},
    };
    for (const auto& [elements, first] : cuts) {
        const ReadScript script(xml(elements + "<Wqzv9Xq7>Rt</Wqzv9Xq7>"s), "script.xml");
        EXPECT_THAT(script.report(), testing::StartsWith("ERROR: "s + first)) << elements;
        EXPECT_THAT(script.report(), testing::EndsWith(withheld)) << elements;
        EXPECT_THAT(script.report(), Not(HasSubstr("QV3"))) << elements;
        EXPECT_THAT(script.report(), Not(HasSubstr("WQZV"))) << elements;
    }

    // What lies inside a secret element is not read, but it is joined all the same: here to the element after it, whose
    // rest is then withheld too.
    const ReadScript skipped(
        xml("<EncryptionPassword>Qv<x/>Encryption</EncryptionPassword><Password_Qv3/><Wqzv9Xq7>Rt</Wqzv9Xq7>"),
        "script.xml");
    EXPECT_EQ(skipped.report(),
              "ERROR: (3000) Invalid Option, line 0: \"ENCRYPTIONPASSWORD= \"\n" + withheld + withheld);

    // Nor does a secret keyword in a comment, which the parser drops, or a tag, text or name that only begins like one.
    for (const char* before :
         {"<EncryptionPassword/><Raid>5</Raid>", "<Raid Note=\"rack two\">5</Raid>", "<!-- EncryptionPassword -->",
          "<ChassisName>Acme Co</ChassisName>", "<Controller ID=\"Slot 1\"><ReadCach/></Controller>",
          "<Encryption>Enable</Encryption>", "<ChassisName>Rack > Encryption</ChassisName><Raid>5</Raidx>"}) {
        const ReadScript script(xml(before + "\n<Raidd>5</Raidd>"s), "script.xml");
        EXPECT_THAT(script.report(), HasSubstr("\"RAIDD= \"")) << before;
    }
}

// The two forms read alike what may follow a secret keyword: the statement after a value that holds one is withheld,
// a free text that begins with one is applied unless an equals sign follows it, as the rest could be a statement, and
// every blank of the reader is a blank at a cut.
TEST(Reader, ReadsWhatMayFollowASecretKeywordAlikeInBothForms)
{
    const struct {
        std::string ini;
        std::string elements;
        std::string report; ///< Of the statement, after its line number; none where it is applied.
        std::string statements;
    } cases[] = {
        {"Raid= 5 ControllerPassword=", "<Raid>5 ControllerPassword=</Raid>",
         "(2842) Invalid Raid, line #: \"RAID= 5 CONTROLLERPASSWORD\"", ""},
        {"Raid= 5 ContollerPassword", "<Raid>5 ContollerPassword</Raid>",
         "(2842) Invalid Raid, line #: \"RAID= 5 CONTOLLERPASSWORD\"", ""},
        {"Raid= 5 ControllerPassword=\n; x\n", "<Raid>5 ControllerPassword=</Raid>\n<!-- x -->\n",
         "(2842) Invalid Raid, line #: \"RAID= 5 CONTROLLERPASSWORD\"", ""},
        {"ChassisName= Rack 2 EncryptionPasword", "<ChassisName>Rack 2 EncryptionPasword</ChassisName>", "",
         "CHASSISNAME=Rack 2 EncryptionPasword |"},
        // A free text whose keyword ends as a secret keyword begins, which runs on across the cut.
        {"ChassisName= EncryptionPassword vault", "<ChassisName>EncryptionPassword vault</ChassisName>", "",
         "CHASSISNAME=EncryptionPassword vault |"},
        {"ChassisName= EncryptionPassword vault", "<ChassisName Note=\"x\"> EncryptionPassword vault</ChassisName>", "",
         "CHASSISNAME=EncryptionPassword vault |"},
        {"Firmware= ncryptionPassword", "<Firmware>ncryptionPassword</Firmware>", "", "FIRMWARE=ncryptionPassword |"},
        {"ConnectionName= EncryptionMasterKey 2", "<ConnectionName>EncryptionMasterKey 2</ConnectionName>", "",
         "CONNECTIONNAME=EncryptionMasterKey 2 |"},
        {"HostMode= EncryptionClearConfig", "<HostMode>EncryptionClearConfig</HostMode>", "",
         "HOSTMODE=EncryptionClearConfig |"},
        {"ChassisName= EncryptionPassword= vault", "<ChassisName>EncryptionPassword= vault</ChassisName>",
         "(3000) Invalid Option, line #: \"CHASSISNAME= ENCRYPTIONPASSWORD\"", ""},
        {"Firmware= ncryptionPassword = Qv3", "<Firmware>ncryptionPassword = Qv3</Firmware>",
         "(3000) Invalid Option, line #: \"FIRMWARE= NCRYPTIONPASSWORD\"", ""},
        // The key and the value are pieces of one text, as the name and the text of an element are: a keyword that
        // runs on from one into the other may be mistyped anywhere.
        {"Encryption= Pssword= Qz7Xw9Jk4", "<Encryption>Pssword= Qz7Xw9Jk4</Encryption>",
         "(3000) Invalid Option, line #: \"ENCRYPTION= PSSWORD\"", ""},
        {"Encryption= Passwrd", "<Encryption>Passwrd</Encryption>",
         "(3000) Invalid Option, line #: \"ENCRYPTION= PASSWRD\"", ""},
        {"Controller= Passwrd= Qz7Xw9Jk4", "<Controller>Passwrd= Qz7Xw9Jk4</Controller>",
         "(3000) Invalid Option, line #: \"CONTROLLER= PASSWRD\"", ""},
        {"EncryptionUser= PasswordSt", "<EncryptionUser>PasswordSt</EncryptionUser>",
         "(3000) Invalid Option, line #: \"ENCRYPTIONUSER= PASSWORDST\"", ""},
        {"Firmware= ncryptionPasswrd= Qz7Xw9Jk4", "<Firmware>ncryptionPasswrd= Qz7Xw9Jk4</Firmware>",
         "(3000) Invalid Option, line #: \"FIRMWARE= NCRYPTIONPASSWRD\"", ""},
        {"Firmware= ncryptionPasswrd Qz7Xw9Jk4", "<Firmware>ncryptionPasswrd Qz7Xw9Jk4</Firmware>", "",
         "FIRMWARE=ncryptionPasswrd Qz7Xw9Jk4 |"},
    };
    const auto expected = [](const std::string& report, const std::string& line, const std::string& next) {
        std::string lines = report.empty() ? ""
                                           : "ERROR: " + report.substr(0, report.find('#')) + line +
                                                 report.substr(report.find('#') + 1) + "\n";
        return lines + "ERROR: (3001) Invalid Command, line " + next + ": not shown, as it follows a secret keyword\n";
    };
    for (const auto& [ini, elements, report, statements] : cases) {
        const ReadScript lines(ini + "\nQ9jX7vKz= 1");
        const auto next = std::to_string(std::ranges::count(ini, '\n') + 2);
        EXPECT_EQ(lines.report(), expected(report, "1", next)) << ini;
        EXPECT_EQ(lines.statements(), statements) << ini;

        const ReadScript document(xml(elements + "<Q9jX7vKz>1</Q9jX7vKz>"), "script.xml");
        EXPECT_EQ(document.report(), expected(report, "0", "0")) << elements;
        EXPECT_EQ(document.statements(), statements) << elements;
    }

    // A blank that the reader trims from a key is a blank at a cut, at the end of a piece or at the start of the next.
    const std::string withheld = "not shown, as it follows a secret keyword\n";
    for (const std::string& blank : {" "s, "\t"s, "\f"s, "\v"s, "\0"s}) {
        for (const auto& [name, script] : {
                 std::pair{"script.ini", "ContollerPass\n" + blank + "wordQv3= 1\nWqzv9Xq7= 2"},
                 std::pair{"script.ini", "EncrytionPass" + blank + "\nwordQv3= 1\nWqzv9Xq7= 2"},
                 std::pair{"script.xml", xml("<Raid>5 EncrytionPass" + blank + "</Raid><wordQv3/><Wqzv9Xq7/>")},
                 std::pair{"script.xml", xml("<EncrytionPass/>" + blank + "<wordQv3/><Wqzv9Xq7/>")},
             }) {
            const ReadScript read(script, name);
            EXPECT_THAT(read.report(), testing::EndsWith(withheld + "ERROR: (3001) Invalid Command, line " +
                                                         (name == "script.xml"s ? "0" : "3") + ": " + withheld))
                << testing::PrintToString(script);
            EXPECT_THAT(read.report(), Not(HasSubstr("QV3"))) << testing::PrintToString(script);
        }
    }
}

// A free text takes a secret keyword that runs into it from its key or its tag where no equals sign follows it, but no
// echo of its value goes past the end of that keyword, and the statement after it is withheld.
TEST(Reader, ShowsAFreeTextOnlyUpToASecretKeywordThatRunsIntoIt)
{
    const struct {
        std::string script;
        const char* name;
        std::string value;
        std::string shown;
    } cases[] = {
        {"Firmware= Encryption Password Qz7Xw9Jk4", "script.ini", "Encryption Password Qz7Xw9Jk4",
         "Encryption Password"},
        {"Firmware= cryptionPassword Qz7Xw9Jk4", "script.ini", "cryptionPassword Qz7Xw9Jk4", "cryptionPassword"},
        {xml("<Firmware>cryptionPassword Qz7Xw9Jk4</Firmware>"), "script.xml", "cryptionPassword Qz7Xw9Jk4",
         "cryptionPassword"},
        {xml("<Firmware Encryption>Password Qz7Xw9Jk4</Firmware>"), "script.xml", "Password Qz7Xw9Jk4", "Password"},
        {xml("<Firmware EncryptionPass>word Qz7Xw9Jk4</Firmware>"), "script.xml", "word Qz7Xw9Jk4", "word"},
        {xml("<Firmware EncryptionMaster>Key Qz7Xw9Jk4</Firmware>"), "script.xml", "Key Qz7Xw9Jk4", "Key"},
        {xml("<Firmware /EncryptionPass>word Qz7Xw9Jk4</Firmware>"), "script.xml", "EncryptionPass>word Qz7Xw9Jk4",
         "EncryptionPass>word"},
        {xml("<ChassisName Encryption>\n  Password Qz7Xw9Jk4\n</ChassisName>"), "script.xml", "Password Qz7Xw9Jk4",
         "Password"},
        // Mistyped anywhere, as the name of an element and its text are joined.
        {"Firmware= ncryptionPasswrd Qz7Xw9Jk4", "script.ini", "ncryptionPasswrd Qz7Xw9Jk4", "ncryptionPasswrd"},
        {xml("<Firmware>ncryptionPasswrd Qz7Xw9Jk4</Firmware>"), "script.xml", "ncryptionPasswrd Qz7Xw9Jk4",
         "ncryptionPasswrd"},
    };
    const std::string withheld = "not shown, as it follows a secret keyword\n";
    for (const auto& [script, name, value, shown] : cases) {
        const bool isXml = name == "script.xml"s;
        const ReadScript read(isXml ? script.substr(0, script.rfind("</Config")) +
                                          "<Q9jX7vKz>1</Q9jX7vKz>\n</Config.document>"
                                    : script + "\nQ9jX7vKz= 1",
                              name);
        EXPECT_EQ(read.report(), "ERROR: (3001) Invalid Command, line "s + (isXml ? "0" : "2") + ": " + withheld)
            << script;
        ASSERT_EQ(read.reader.getCommand().blocks().size(), 1u) << script;
        EXPECT_EQ(read.first().m_rawValue, value) << script;
        EXPECT_EQ(read.first().printableValue(), shown) << script;
        EXPECT_EQ(read.first().shown(read.first().m_text), shown) << script;

        testing::internal::CaptureStdout();
        read.reader.getCommand().dump();
        const std::string dump = testing::internal::GetCapturedStdout();
        EXPECT_THAT(dump, HasSubstr("\"" + shown + "\"\n")) << script;
        EXPECT_THAT(dump, Not(HasSubstr("Qz7"))) << script;
    }
}

// A comment line's end is joined through the lines after it, and a line's end to the start of a comment line, whose
// sign may be the typo: a line with the rest of the keyword is withheld, and the one after it too.
TEST(Reader, JoinsASecretKeywordThroughCommentLinesAsThroughAnyOther)
{
    const auto withheld = [](const char* line) {
        return "ERROR: (3001) Invalid Command, line "s + line + ": not shown, as it follows a secret keyword\n";
    };
    const auto named = [](const char* line, const char* key) {
        return "ERROR: (3001) Invalid Command, line "s + line + ": \"" + key + "= \"\n";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"; note Encryption\nPassword\nQz7Xw9Jk4= 1\nVk6Wp7Ym8Ul9= 1", withheld("3") + withheld("4")},
        {"; note Encryption\n\n; x\nPa\nssword\nQz7Xw9Jk4= 1\nVk6Wp7Ym8Ul9= 1", withheld("6") + withheld("7")},
        {"; note Encryption\nPass\n; x\nword\nQz7Xw9Jk4= 1\nVk6Wp7Ym8Ul9= 1", withheld("5") + withheld("6")},
        // The comment sign as the typo.
        {"EncryptionPa\n;ssword\nQz7Xw9Jk4= 1\nVk6Wp7Ym8Ul9= 1", withheld("3") + named("4", "VK6WP7YM8UL9")},
        {"Raid= 5 Controll\n/erPassword\nQz7Xw9Jk4= 1",
         "ERROR: (2842) Invalid Raid, line 1: \"RAID= 5 CONTROLL\"\n" + withheld("3")},
        {"EncryptionPa\n;ss\nword_Qz7Xw9Jk4= 1\nVk6Wp7Ym8Ul9= 1", withheld("3") + withheld("4")},
        // The ends of two comment lines join nothing, nor does a text that no keyword runs on from.
        {"; Encryption\n; Password of the officer\nRaidd= 5", named("3", "RAIDD")},
        {"ChassisName= Lab\n;ssword\nRaidd= 5", named("3", "RAIDD")},
        {"; note Encryption\nRaid= 5\nPassword\nRaidd= 5", named("4", "RAIDD")},
    };
    for (const auto& [script, report] : cases)
        EXPECT_EQ(ReadScript(script).report(), report) << script;
}

TEST(Reader, OpensABlockForEachControllerAndSkipsWhatIsNoStatement)
{
    const ReadScript script("Action= Reconfigure\nAction= configure\nReadCache= 25\n; Raid= 3\n// x= y\n\nno sign\n=5\n"
                            "Controller= Slot 1\nExpandPriority=\nArray= a\nController= All\n");

    EXPECT_EQ(script.report(), "");
    EXPECT_TRUE(script.reader.isConfigure());
    EXPECT_FALSE(script.reader.isCustom());
    EXPECT_EQ(script.statements(), "READCACHE=25 |CONTROLLER=SLOT 1 ARRAY=A |CONTROLLER=ALL |");

    const Command& command = script.reader.getCommand();
    EXPECT_EQ(command.getBlockController(0), "");
    EXPECT_EQ(command.getBlockController(2), "ALL");
    EXPECT_EQ(command.getBlock(3), nullptr);
    EXPECT_EQ(command.getBlock(1)->back().m_line, 11);
    EXPECT_EQ(command.getBlock(1)->back().toString(), "ARRAY = a");
}

TEST(Reader, PassesOverThePortSectionsOfACapture)
{
    const ReadScript script("Controller= Slot 1\nPort= 1I\nPortMode= Mixed\n");

    EXPECT_TRUE(script.reader.readOk());
    EXPECT_EQ(script.statements(), "CONTROLLER=SLOT 1 |");
    EXPECT_EQ(script.report(), "Warning: (4009) This parameter cannot be modified Line = 3\n");
}

TEST(Reader, ReportsAnUndefinedVariableByName)
{
    const ReadScript script("RebuildPriority= $Missing");

    // The statement is read with an empty value, and then accepted or refused as that.
    EXPECT_TRUE(script.reader.readOk());
    EXPECT_EQ(script.errors.lastError(), 2053);
    EXPECT_THAT(script.report(), testing::EndsWith("undefined symbol: $MISSING\n"));
}

TEST(Reader, NeverShowsASecret)
{
    for (const std::string keyword :
         {"ControllerPassword", "ControllerPasswordUnlock", "EncryptionPassword", "EncryptionCryptoPasswordSet",
          "EncryptionUserPasswordSet", "EncryptionRecoveryAnswer", "EncryptionMasterKey",
          "EncryptionImportForeignMasterKey", "EncryptionClearConfig"}) {
        const ReadScript script(keyword + "= $4711\n" + keyword + "= 4711\0x"s);
        EXPECT_EQ(script.first().m_text, "$4711");
        EXPECT_EQ(script.errors.entries().size(), 2u);

        testing::internal::CaptureStdout();
        script.reader.getCommand().dump();
        const std::string dump = testing::internal::GetCapturedStdout();
        EXPECT_THAT(dump, HasSubstr("\"\"\n"));
        EXPECT_THAT(dump + script.report() + script.first().toString(), Not(HasSubstr("4711"))) << keyword;
    }
}

// A free text may name a secret keyword without a sign after it; the listing and the out-of-order echo stop there.
TEST(Reader, ListsAFreeTextOnlyUpToASecretKeywordInIt)
{
    const ReadScript script("ChassisName= Rack EncryptionPassword Qv3#Jz");
    ASSERT_EQ(script.report(), "");

    testing::internal::CaptureStdout();
    script.reader.getCommand().dump();
    const std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_THAT(dump, HasSubstr("\"Rack EncryptionPassword\"\n"));
    EXPECT_THAT(dump, Not(HasSubstr("Qv3")));
    EXPECT_EQ(script.first().toString(), "CHASSISNAME = Rack EncryptionPassword");
}

TEST(Reader, WalksXmlInDocumentOrderAndTakesAnIdAsWritten)
{
    const ReadScript script(
        xml("<Method>custom</Method><Controller ID=\"Slot 1\"><Array ID=\"A\"><Drive>1i:1:1,\n1i:1:2</Drive>"
            "</Array><readcache Units=\"%\"> 25 </readcache></Controller>"),
        "script.Xml");

    EXPECT_EQ(script.report(), "");
    EXPECT_TRUE(script.reader.isCustom());
    EXPECT_EQ(script.statements(), "CONTROLLER=Slot 1 ARRAY=A DRIVE=1I:1:1,1I:1:2 READCACHE=25 |");
}

// A comment or a processing instruction is never read, wherever it stands in an element's text, and a character-data
// section reads as what it holds.
TEST(Reader, ReadsAnXmlTextWhateverCommentsOrInstructionsStandInIt)
{
    using Text = std::function<std::string(const std::string&)>;
    const auto script = [](const Text& text) {
        return xml("<Action>" + text("Configure") + "</Action>\n<Method>" + text("Custom") +
                   "</Method>\n<Controller ID=\"FIRST\"><ChassisName>" + text("Rack 4") +
                   "</ChassisName><Array ID=\"NEXT\"><Drive>" + text("1I:1:1, 1I:1:2") +
                   "</Drive><LogicalDrive ID=\"NEXT\"><Raid>" + text("1") +
                   "</Raid></LogicalDrive></Array></Controller>");
    };
    const ReadScript plain(script([](const std::string& text) { return text; }), "script.xml");
    ASSERT_EQ(plain.report(), "");
    ASSERT_TRUE(plain.reader.isConfigure() && plain.reader.isCustom());
    ASSERT_EQ(plain.statements(),
              "CONTROLLER=FIRST CHASSISNAME=Rack 4 ARRAY=NEXT DRIVE=1I:1:1, 1I:1:2 LOGICALDRIVE=NEXT "
              "RAID="s +
                  ATTR_VALUE_RAID_1 + " |");

    const Text forms[] = {
        [](const std::string& text) { return "<!-- note -->" + text; },
        [](const std::string& text) { return "\n\t<!-- note -->\n\t" + text + "\n"; },
        [](const std::string& text) { return text + "<!-- note -->"; },
        [](const std::string& text) { return text.substr(0, 1) + "<!-- a --><!-- b -->" + text.substr(1); },
        [](const std::string& text) { return "<?editor keep?>" + text.substr(0, 1) + "<?editor?>" + text.substr(1); },
        [](const std::string& text) { return "<![CDATA[" + text + "]]>"; },
        [](const std::string& text) { return text.substr(0, 1) + "<![CDATA[" + text.substr(1) + "]]><!-- c -->"; },
    };
    for (const Text& form : forms) {
        const std::string text = script(form);
        const ReadScript read(text, "script.xml");
        EXPECT_EQ(read.report(), "") << text;
        EXPECT_EQ(read.statements(), plain.statements()) << text;
        EXPECT_TRUE(read.reader.isConfigure() && read.reader.isCustom()) << text;
        EXPECT_EQ(read.reader.whyNoXmlScript(), "") << text;
    }

    // A secret keyword is joined across each of them, and the blanks around it, as across a tag.
    for (const char* text : {"5 Encryption<!-- c -->Password Zq7Wk4", "5 Encryption <!-- c --> Password Zq7Wk4",
                             "5 EncryptionPass<!-- c -->\n  word Zq7Wk4", "5 Encryption <?pi?> Password Zq7Wk4",
                             "5 Encryption <![CDATA[ Password]]> Zq7Wk4"}) {
        const ReadScript secret(xml("<Raid>"s + text + "</Raid>"), "script.xml");
        EXPECT_FALSE(secret.reader.readOk()) << text;
        EXPECT_EQ(secret.report(), "ERROR: (2842) Invalid Raid, line 0: \"RAID= \"\n") << text;
    }
}

/// The example script of a mirror, as the tool's users have it.
std::string mirrorScript()
{
    return "<?xml version=\"1.0\"?>\n"
           "<Config.document>\n"
           "\t<Action>Configure</Action>\n"
           "\t<Method>Custom</Method>\n"
           "\t<Controller ID=\"FIRST\">\n"
           "\t\t<Array ID=\"NEXT\">\n"
           "\t\t\t<Drive>1I:1:1, 1I:1:2</Drive>\n"
           "\t\t\t<LogicalDrive ID=\"NEXT\">\n"
           "\t\t\t\t<Raid>1</Raid>\n"
           "\t\t\t</LogicalDrive>\n"
           "\t\t</Array>\n"
           "\t</Controller>\n"
           "</Config.document>\n";
}

std::string without(std::string text, const std::string& part)
{
    return text.erase(text.find(part), part.size());
}

std::string replaced(std::string text, const std::string& part, const std::string& by)
{
    return text.replace(text.find(part), part.size(), by);
}

std::string afterTheDeclaration(const std::string& text, const std::string& inserted)
{
    return std::string(text).insert(text.find('\n') + 1, inserted);
}

// A file of the XML form from which no statement can be read says why, so that a run does not blame its Method alone;
// where no reason is known that is true of it, it says none.
TEST(Reader, SaysWhyAnXmlFileIsNoScript)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Action= Configure\nMethod= Custom\n", "its text cannot be read as XML from line 1 on"},
        {xml("<Method>Custom</Method>") + "\n\nx", "its text cannot be read as XML from line 7 on"},
        {xml("<Raid><!-- never closed </Raid>"), "its text cannot be read as XML from line 3 on"},
        {without(mirrorScript(), "</Raid>"), "its Raid element of line 9 is never closed"},
        {without(mirrorScript(), "</LogicalDrive>"), "its LogicalDrive element of line 8 is never closed"},
        {without(mirrorScript(), "</Config.document>"), "its Config.document element of line 2 is never closed"},
        {without(without(mirrorScript(), "</Raid>"), "</LogicalDrive>"),
         "its LogicalDrive element of line 8 is never closed"},
        {afterTheDeclaration(mirrorScript(), "</Array>\n"), "its closing tag </Array> on line 2 closes no element that "
                                                            "is open"},
        {afterTheDeclaration(mirrorScript(), "<!DOCTYPE Config.document SYSTEM \"config.dtd\">\n"),
         "it holds a <!DOCTYPE declaration on line 2, which the reader does not read"},
        {afterTheDeclaration(mirrorScript(), "<!DOCTYPE Config.document [\n<!ENTITY one \"1\">\n]>\n"),
         "it holds a <!DOCTYPE declaration on line 2, which the reader does not read"},
        {mirrorScript() + "<!DOCTYPE Config.document>\n",
         "it holds a <!DOCTYPE declaration on line 14, which the reader does not read"},
        {afterTheDeclaration(without(mirrorScript(), "</Raid>"), "<!DOCTYPE Config.document>\n"),
         "its Raid element of line 10 is never closed"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE notes>\n<notes></notes>\n", "it holds no Config.document element"},
        {"<foo>", "it does not begin with an XML declaration"},
        {"<Config.document><Method>Custom</Method></Config.document>", "it does not begin with an XML declaration"},
        {"", "it does not begin with an XML declaration"},
        {"<?xml version=\"1.0\"?>\n<foo></foo>\n", "it holds no Config.document element"},
        {"<?xml version=\"1.0\"?>\n<config.document><Method>Custom</Method></config.document>\n",
         "it holds no Config.document element"},
        {replaced(mirrorScript(), "ID=\"FIRST\"", "ID='FIRST\""),
         "a quote in its tag <Controller of line 5 is never closed"},
        {replaced(mirrorScript(), "version=\"1.0\"", "version='1.0\""),
         "a quote in its tag <?xml of line 1 is never closed"},
    };
    for (const auto& [text, why] : cases) {
        const ReadScript script(text, "script.xml");
        EXPECT_EQ(script.reader.whyNoXmlScript(), script.directory.path("script.xml") + " is not an XML script: " + why)
            << text;
        EXPECT_EQ(script.statements(), "") << text;
        EXPECT_FALSE(script.reader.isCustom()) << text;
    }

    // One that it holds, but not where the reader looks for it.
    const ReadScript nested(
        "<?xml version=\"1.0\"?>\n<foo><Config.document><Method>Custom</Method></Config.document></foo>\n",
        "script.xml");
    EXPECT_EQ(nested.reader.whyNoXmlScript(), "");
    EXPECT_FALSE(nested.reader.isCustom());

    // A document type declaration before the document holds it, as the XML declaration does.
    const ReadScript mirror(mirrorScript(), "script.xml");
    for (const std::string& declared :
         {afterTheDeclaration(mirrorScript(), "<!DOCTYPE Config.document>\n"),
          afterTheDeclaration(mirrorScript(), "<!DOCTYPE Config.document [\n<!ELEMENT Raid (#PCDATA)>\n]>\n"),
          "<!DOCTYPE Config.document>\n" + without(mirrorScript(), "<?xml version=\"1.0\"?>\n")}) {
        const ReadScript read(declared, "script.xml");
        EXPECT_EQ(read.reader.whyNoXmlScript(), "") << declared;
        EXPECT_EQ(read.report(), "") << declared;
        EXPECT_EQ(read.statements(), mirror.statements()) << declared;
    }

    EXPECT_EQ(ReadScript(xml(""), "script.xml").reader.whyNoXmlScript(), "");
    EXPECT_EQ(ReadScript(mirrorScript(), "script.xml").reader.whyNoXmlScript(), "");
    EXPECT_EQ(ReadScript("<a/>", "script.ini").reader.whyNoXmlScript(), "");
}

// XML allows blanks around the equals sign of an attribute: a script so written reads as it does without them.
TEST(Reader, ReadsAnAttributeWithBlanksAroundItsEqualsSign)
{
    const auto script = [](const std::string& equals) {
        return "<?xml version" + equals +
               "\"1.0\"?>\n<Config.document>\n<Action>Configure</Action>\n"
               "<Method>Custom</Method>\n<Controller ID" +
               equals + "\"Slot 1\">\n<Array ID" + equals + "'A'>\n<Drive>1I:1:1</Drive>\n<LogicalDrive ID" + equals +
               "\"1\" Units" + equals +
               "\"MB\">\n<Raid>0</Raid>\n</LogicalDrive>\n</Array>\n</Controller>\n</Config.document>\n";
    };
    const ReadScript plain(script("="), "script.xml");
    ASSERT_EQ(plain.report(), "");
    ASSERT_EQ(plain.statements(),
              "CONTROLLER=Slot 1 ARRAY=A DRIVE=1I:1:1 LOGICALDRIVE=1 RAID="s + ATTR_VALUE_RAID_0 + " |");
    for (const char* equals : {" =", "= ", " = ", "\t=\t", "  =  "}) {
        const ReadScript read(script(equals), "script.xml");
        EXPECT_EQ(read.report(), "") << equals;
        EXPECT_EQ(read.statements(), plain.statements()) << equals;
        EXPECT_TRUE(read.reader.isConfigure() && read.reader.isCustom()) << equals;
        EXPECT_EQ(read.reader.whyNoXmlScript(), "") << equals;
    }
}

// Only the ID of an element is read, and its children follow it, whatever other attributes it has; a tag is read as a
// key of its own only where what follows its name may make a secret keyword of it.
TEST(Reader, ReadsAnElementByItsNameAndIdWhateverElseItsTagHolds)
{
    for (const char* attribute : {"Note=\"rack two\"", "Name=\"A\"", "Type=\"B\"", "x=\"1\"", "Note=\"Controllers\""}) {
        const ReadScript script(xml("<Controller ID=\"FIRST\" " + std::string(attribute) + "><ReadCache " + attribute +
                                    ">20</ReadCache><Raidd " + attribute + ">5</Raidd></Controller>"),
                                "script.xml");
        EXPECT_EQ(script.report(), "ERROR: (3001) Invalid Command, line 0: \"RAIDD= \"\n") << attribute;
        EXPECT_EQ(script.statements(), "CONTROLLER=FIRST READCACHE=20 |") << attribute;
    }

    const ReadScript split(xml("<Encryption Password>Zq7Wk4</Encryption><Wqzv9Xq7>Rt</Wqzv9Xq7>"), "script.xml");
    EXPECT_EQ(split.report(), "ERROR: (3001) Invalid Command, \"ENCRYPTION= \" is withheld and not read, as the rest "
                              "of its tag may hold a secret.\n"
                              "ERROR: (3001) Invalid Command, line 0: not shown, as it follows a secret keyword\n");
}

TEST(Reader, ChoosesTheFormByTheEndOfTheName)
{
    for (const char* name : {"a.xml.bak", "a.xml "})
        EXPECT_TRUE(ReadScript("Method= Custom", name).reader.isCustom()) << name;
    EXPECT_FALSE(ReadScript("Method= Custom", "a.xml").reader.isCustom());
}

// A file that was being written over where it stands begins with a line that says so, over as much of its start as the
// new text is long, down to the keyword alone: whatever follows, neither form takes it, and both name that line.
TEST(Reader, RefusesAFileThatSaysItWasCutShortInBothForms)
{
    const std::string mark = "Incomplete= this file was cut short while it was written over: it holds neither its "
                             "earlier text nor its new one whole\n";
    const std::string body = "<Action>Configure</Action>\n<Method>Custom</Method>\n<Controller ID=\"SLOT 1\">\n"
                             "<ReadCache>10</ReadCache>\n</Controller>";
    const std::string ini = "; Date captured: Fri Jan  1 00:00:00 2027\n\nAction= Configure\nMethod= Custom\n"
                            "Controller= SLOT 1\nReadCache= 10\n";
    for (const auto& [name, text, line] : {std::tuple{"script.ini", ini, "1"}, {"script.xml", xml(body), "0"}}) {
        for (const std::size_t marked : {mark.size(), mark.find('=') + 1}) {
            const std::string cut = mark.substr(0, marked) + text.substr(std::min(marked, text.size()));
            const ReadScript script(cut, name);
            EXPECT_FALSE(script.reader.readOk()) << cut;
            EXPECT_EQ(script.report(), "ERROR: (3001) Invalid Command, line "s + line + ": \"INCOMPLETE= \"\n") << cut;
        }
    }
}

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

TEST(Reader, ReadsAScriptAfterAByteOrderMarkAsWithoutIt)
{
    for (const auto& [name, script] : {
             std::pair{"script.ini", "Method= Custom\r\nController= First\r\nRaidd= 5\r\n"s},
             std::pair{"script.ini", "Raid= 5\n"s},
             std::pair{"script.ini", "; comment\nMethod= Custom\n"s},
             std::pair{"script.xml",
                       xml("<Method>Custom</Method><Controller ID=\"First\"><Raidd>5</Raidd></Controller>")},
             std::pair{"script.xml", "<Config.document><Method>Custom</Method></Config.document>"s},
             std::pair{"script.ini", ""s},
             std::pair{"script.xml", ""s},
         }) {
        const ReadScript plain(script, name);
        const ReadScript marked(kByteOrderMark + script, name);
        EXPECT_EQ(marked.statements(), plain.statements()) << name << ": " << script;
        EXPECT_EQ(marked.report(), plain.report()) << name << ": " << script;
        EXPECT_EQ(marked.reader.readOk(), plain.reader.readOk()) << name << ": " << script;
        EXPECT_EQ(marked.reader.isCustom(), plain.reader.isCustom()) << name << ": " << script;
    }
}

TEST(Reader, KeepsAByteOrderMarkThatDoesNotStartTheFile)
{
    const std::string mark = kByteOrderMark;
    // Each key is unknown with the mark in it.
    for (const auto& [script, line] :
         {std::pair{"Method= Custom\n" + mark + "Raid= 5", "2"}, std::pair{mark + mark + "Method= Custom", "1"}}) {
        const ReadScript read(script);
        EXPECT_FALSE(read.reader.readOk()) << line;
        EXPECT_THAT(read.report(), HasSubstr("ERROR: (3001) Invalid Command, line "s + line + ": ")) << line;
    }

    const ReadScript inAText(xml("<ChassisName>" + mark + "Rack 4</ChassisName>"), "script.xml");
    EXPECT_EQ(inAText.report(), "");
    EXPECT_EQ(inAText.first().m_text, mark + "Rack 4");
}

// The mark is no part of the first line, so it leaves the line all of its length.
TEST(Reader, CountsNoByteOrderMarkInTheLengthOfTheFirstLine)
{
    const auto script = [](std::size_t length) {
        return kByteOrderMark + ("; " + std::string(length - 2, 'x')) + "\nMethod= Custom";
    };
    const ReadScript fits(script(65536));
    EXPECT_TRUE(fits.reader.readOk());
    EXPECT_TRUE(fits.reader.isCustom());

    const ReadScript tooLong(script(65537));
    EXPECT_FALSE(tooLong.reader.readOk());
    EXPECT_TRUE(tooLong.reader.isCustom());
    EXPECT_EQ(tooLong.report(), "ERROR: (3001) Invalid Command, line 1: longer than 65536 characters\n");
}

TEST(Reader, RefusesALineLongerThanAnyStatementAndReportsTheStatementsAfterIt)
{
    // The second line of each has that many characters; the third holds a misspelt keyword.
    const auto ini = [](std::size_t length) {
        return "Method= Custom\n; " + std::string(length - 2, 'x') + "\nRaidd= 5";
    };
    const auto xmlForm = [](std::size_t length) {
        return "<?xml version=\"1.0\"?>\n<!--" + std::string(length - 7, '-') +
               "-->\n<Config.document><Method>Custom</Method><Raidd>5</Raidd></Config.document>";
    };
    for (const auto& [name, script, line] :
         {std::tuple{"script.ini", +ini, "3"}, std::tuple{"script.xml", +xmlForm, "0"}}) {
        const std::string misspelt = "ERROR: (3001) Invalid Command, line "s + line + ": \"RAIDD= \"\n";

        const ReadScript fits(script(65536), name);
        EXPECT_TRUE(fits.reader.isCustom()) << name;
        EXPECT_EQ(fits.report(), misspelt);

        const ReadScript tooLong(script(65537), name);
        EXPECT_FALSE(tooLong.reader.readOk()) << name;
        EXPECT_TRUE(tooLong.reader.isCustom()) << name;
        EXPECT_EQ(tooLong.report(), "ERROR: (3001) Invalid Command, line 2: longer than 65536 characters\n" + misspelt);
    }
}

// What lies past the end of a line too long to be read is not known, so nothing is joined across it.
TEST(Reader, JoinsNothingAcrossALineTooLongToRead)
{
    const std::string kept = "; " + std::string(65536 - 2 - 13, 'x') + "EncryptionPass";
    const ReadScript script(kept + "word and more\nwordQv3= 1");
    EXPECT_EQ(script.report(), "ERROR: (3001) Invalid Command, line 1: longer than 65536 characters\n"
                               "ERROR: (3001) Invalid Command, line 2: \"WORDQV3= \"\n");
}

TEST(Reader, RefusesXmlNestedDeeperThanSixteenElements)
{
    const auto nested = [](int depth) {
        std::string text = "<Method>Custom</Method>";
        for (int level = 0; level < depth; ++level)
            text += "<x>";
        for (int level = 0; level < depth; ++level)
            text += "</x>";
        return xml(text);
    };

    const ReadScript deepest(nested(16), "script.xml");
    EXPECT_TRUE(deepest.reader.isCustom());
    EXPECT_THAT(deepest.report(), HasSubstr("(3001) Invalid Command, line 0: \"X= \""));

    const ReadScript tooDeep(nested(17), "script.xml");
    EXPECT_FALSE(tooDeep.reader.readOk());
    EXPECT_FALSE(tooDeep.reader.isCustom());
    EXPECT_EQ(tooDeep.report(), "ERROR: (3001) Invalid Command, line 0: elements nested deeper than 16\n");
}

/// Each text that is `word` mistyped once: a character left out, changed, added or two neighbouring ones swapped.
std::vector<std::string> mistypedOnce(const std::string& word)
{
    std::vector<std::string> forms;
    for (std::size_t at = 0; at < word.size(); ++at) {
        forms.push_back(std::string(word).erase(at, 1));
        forms.push_back(std::string(word).replace(at, 1, "x"));
        if (at + 1 < word.size())
            forms.push_back(std::string(word).replace(at, 2, {word[at + 1], word[at]}));
    }
    for (std::size_t at = 0; at <= word.size(); ++at)
        forms.push_back(std::string(word).insert(at, "-"));
    return forms;
}

/// Whether `text` is `word` mistyped once, as `mistypedOnce` makes it, with any character.
bool isMistypedOnce(std::string_view text, std::string_view word)
{
    std::size_t same = 0;
    while (same < text.size() && same < word.size() && text[same] == word[same])
        ++same;
    if (text == word)
        return false;
    const auto tailsAgree = [&](std::size_t inText, std::size_t inWord) {
        return text.substr(std::min(inText, text.size())) == word.substr(std::min(inWord, word.size()));
    };
    const bool swapped = same + 1 < text.size() && same + 1 < word.size() && text[same] == word[same + 1] &&
                         text[same + 1] == word[same] && tailsAgree(same + 2, same + 2);
    return tailsAgree(same + 1, same + 1) || tailsAgree(same, same + 1) || tailsAgree(same + 1, same) || swapped;
}

// Every rest of every secret keyword that runs on from a keyword's key, mistyped once in every way: before its secret
// on the same line, as a statement or as any text, with the secret on the next line, or with the line end
// in the middle of the rest; in the ini form, and as an element's text or ID in the XML form. No report, and no echo
// of a statement that is taken, shows the secret. The cases of a key and a keyword share a script, each after a
// controller's statement of its own, which nothing runs on across.
TEST(Reader, ShowsNoSecretThatRunsOnFromAKeyMistypedOnceAnywhere)
{
    const std::string secret = "Qz7Wk4Yv9";
    Testing::TemporaryDirectory directory;
    const auto shownOf = [&](const std::string& name, const std::string& text) {
        const std::string file = directory.write(name, text);
        CError errors(directory.path("error.ini"));
        const InputFileReader reader(file, false, errors);
        std::string shown;
        for (const auto& entry : errors.entries())
            shown += CError::formatLine(entry);
        // The error of a controller that is not found names its value whole.
        for (const Command::Block& block : reader.getCommand().blocks()) {
            for (const CommandType& statement : block) {
                shown += statement.printableValue() + "\n";
                if (statement.m_valueType != CommandType::STRING_VALUE && !statement.m_isSecret)
                    shown += statement.m_text + "\n";
            }
        }
        return ToUpper(shown);
    };

    std::set<std::string> keysTried;
    // A key that gives the keyword only its last letter is read as any other of its kind that ends in that letter: one
    // key of each kind stands for the rest.
    std::map<std::pair<char, CommandType::eValueType>, std::string_view> firstOfItsKind;
    for (const Keyword& key : keywordTable())
        firstOfItsKind.try_emplace({key.name.back(), key.value.type}, key.name);
    for (const Keyword& key : keywordTable()) {
        for (const Keyword& keyword : keywordTable()) {
            if (key.value.isSecret || !keyword.value.isSecret)
                continue;
            // Each end of the key that begins the secret keyword, written right or with the typo in it, and the rest of
            // the keyword after it: mistyped once in every way after an end written right, and written right after one
            // mistyped (`EncryptionRecoveryQuestion= cryptionPassword=`, whose key gives N for EN).
            for (std::size_t overlap = 1; overlap <= key.name.size() && overlap < keyword.name.size(); ++overlap) {
                const std::string_view end = key.name.substr(key.name.size() - overlap);
                std::vector<std::string> rests;
                if (keyword.name.starts_with(end)) {
                    const std::string written(keyword.name.substr(overlap));
                    rests = mistypedOnce(written);
                    rests.push_back(written);
                }
                for (std::size_t from = overlap - 1; from <= overlap + 1 && from < keyword.name.size(); ++from) {
                    const std::string rest(keyword.name.substr(from));
                    if (isMistypedOnce(std::string(end) + rest, keyword.name))
                        rests.push_back(rest);
                }
                if (rests.empty())
                    continue;
                if (overlap == 1 && firstOfItsKind.at({key.name.back(), key.value.type}) != key.name)
                    continue;
                const std::string name(key.name);
                keysTried.insert(name);
                std::string lines;
                std::string elements;
                for (const std::string& rest : rests) {
                    const std::size_t half = std::max<std::size_t>(1, rest.size() / 2);
                    for (const std::string& value :
                         {rest + "= " + secret, rest + " " + secret, rest + "\n" + secret + "= 1",
                          rest.substr(0, half) + "\n" + rest.substr(half) + secret + "= 1"})
                        lines += "Controller= First\n" + name + "= " + value + "\n";
                    for (const std::string& element :
                         {"<" + name + ">" + rest + "= " + secret + "</" + name + ">",
                          "<" + name + ">" + rest + " " + secret + "</" + name + ">",
                          "<" + name + ">" + rest + "</" + name + "><" + secret + ">1</" + secret + ">",
                          "<" + name + " ID=\"" + rest + " " + secret + "\"/>"})
                        elements += "<Controller ID=\"First\">" + element + "</Controller>\n";
                }
                for (const auto& [form, text] :
                     {std::pair{"script.ini", lines}, std::pair{"script.xml", xml(elements)}}) {
                    const std::string shown = shownOf(form, text);
                    EXPECT_THAT(shown, Not(HasSubstr(ToUpper(secret.substr(0, 3))))) << name << " " << keyword.name;
                    EXPECT_THAT(shown, Not(HasSubstr(ToUpper(secret.substr(3))))) << name << " " << keyword.name;
                }
            }
        }
    }
    // Both edges of the keys: those that a keyword runs on from in whole, and those that give it their last letter.
    EXPECT_THAT(keysTried, testing::IsSupersetOf({"ENCRYPTION", "ENCRYPTIONUSER", "CONTROLLER", "FIRMWARE"}));
}
} // namespace
