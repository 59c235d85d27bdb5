// Setting encryption up and clearing it from a script. No secret that a script names may reach the output, a file
// that the tool writes, or the simulated server's log and machine file.

#include "script/language/script.h"
#include "tests/cli/apply_fixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <utility>

using namespace Testing;
using nlohmann::json;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

const std::string kHead = "Action= Reconfigure / Method= Custom / Controller= First / ";
const std::string kSetUp = kHead +
                           "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                           "AllowPlaintext= Yes / EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01";

constexpr unsigned kEncryption = 0x1E;

/// The sub-command of an encryption request; nothing for any other command.
std::optional<unsigned> requestOf(const LoggedCommand& command)
{
    const std::size_t cdb = command.line.find("cdb=");
    if (command.opcode != kEncryption || cdb == std::string::npos)
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(command.line.substr(cdb + 4 + 4, 8), nullptr, 16));
}

/// The sub-commands of the encryption requests that the run wrote, in order.
std::vector<unsigned> requests(const Outcome& outcome)
{
    std::vector<unsigned> codes;
    for (const LoggedCommand& command : outcome.writes()) {
        if (const std::optional<unsigned> code = requestOf(command))
            codes.push_back(*code);
    }
    return codes;
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// Looks, in any letter case, through the run's output, every file in the directory but the script, and the machine.
testing::AssertionResult keepsSecret(const CommandRunner& tool, const Outcome& outcome,
                                     const std::vector<std::string>& secrets)
{
    std::vector<std::pair<std::string, std::string>> texts = {
        {"output", outcome.output}, {"diagnostics", outcome.diagnostics}, {"machine", tool.machineText()}};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tool.path())) {
        if (entry.is_regular_file() && entry.path().stem() != "script")
            texts.emplace_back(entry.path().filename(), readFile(entry.path()));
    }
    for (const auto& [name, text] : texts) {
        for (const std::string& secret : secrets) {
            if (lowered(text).find(lowered(secret)) != std::string::npos)
                return testing::AssertionFailure() << name << " holds " << secret;
        }
    }
    return testing::AssertionSuccess();
}

std::string factoryServer(const char* encryption = "{}")
{
    json controller = controllerWith(R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1],
                                                            "sizeMiB": 1024}]})",
                                     3);
    controller["encryption"] = json::parse(encryption);
    return serverOf({controller});
}

/// Every run of three of its characters.
std::vector<std::string> partsOf(const std::string& secret)
{
    constexpr std::size_t kPart = 3;
    std::vector<std::string> parts;
    for (std::size_t start = 0; start + kPart <= secret.size(); ++start)
        parts.push_back(secret.substr(start, kPart));
    return parts;
}

const std::string xmlHead = "<?xml version=\"1.0\"?>\n<Config.document><Action>Reconfigure</Action>"
                            "<Method>Custom</Method><Controller ID=\"First\">";
const std::string xmlTail = "</Controller></Config.document>\n";
const char* const badOption = "(3000) Invalid Option";

/// The error of a key that may hold a secret, shown up to `shown`. Where that is a keyword, which would read as a
/// statement of it, the error says why none was read; the XML form, whose line is 0, names none.
std::string invalid(const std::string& line, const char* shown)
{
    const std::string quoted = "\"" + std::string(shown) + "= \"";
    if (!Command::findKeyword(shown))
        return "ERROR: (3001) Invalid Command, line " + line + ": " + quoted + "\n";
    const bool isXml = line == "0";
    return "ERROR: (3001) Invalid Command, " + (isXml ? "" : "line " + line + ": ") + quoted +
           " is withheld and not read, as the rest of its " + (isXml ? "tag" : "key") + " may hold a secret.\n";
}

std::string withheldOn(const std::string& line)
{
    return "ERROR: (3001) Invalid Command, line " + line + ": not shown, as it follows a secret keyword\n";
}

std::string refused(const char* error, const std::string& line, const char* statement)
{
    return "ERROR: " + std::string(error) + ", line " + line + ": \"" + statement + "\"\n";
}

// However a secret line is mistyped, an error names at most its keyword.
TEST(EncryptionStatements, AMistypedSecretLineShowsNoPartOfTheSecret)
{
    const std::string secret = "Qv3#Jz=9x!";
    const std::string withheld = withheldOn("5");
    const std::string noBreakSpace = "\xC2\xA0";
    const struct {
        std::string script;
        std::optional<std::string> errors; ///< Left out where the run goes further and the reply is not the point.
    } cases[] = {
        {script(kHead + "EncryptionPassword Qv3#Jz=9x!"), invalid("4", "ENCRYPTIONPASSWORD")},
        {script(kHead + "EncryptionPassword\tQv3#Jz=9x!"), invalid("4", "ENCRYPTIONPASSWORD")},
        {script(kHead + "EncryptionPasswordQv3#Jz=9x!"), invalid("4", "ENCRYPTIONPASSWORD")},
        {script(kHead + "ControllerPasswordUnlockQv3#Jz= 9x!"), invalid("4", "CONTROLLERPASSWORDUNLOCK")},
        {script(kHead + "Encryption Password= Qv3#Jz=9x!"), invalid("4", "ENCRYPTION")},
        {script(kHead + "EncryptionPasword= Qv3#Jz=9x!"), invalid("4", "ENCRYPTIONPASWORD")},
        {script(kHead + "EncryptionPasword Qv3#Jz=9x!"), invalid("4", "ENCRYPTIONPASWORD")},
        {script(kHead + "EncryptionPassword Qv3#Jz9x!"), std::nullopt},
        {script(kHead + "EncryptionUser= Crypto / EncryptionPassword= Qv3# Jz=9x!"), std::nullopt},
        {xmlHead + "<EncryptionPasword>Qv3#Jz=9x!</EncryptionPasword>" + xmlTail, invalid("0", "ENCRYPTIONPASWORD")},
        {xmlHead + "<EncryptionPasword ID=\"Qv3#Jz=9x!\"/>" + xmlTail, invalid("0", "ENCRYPTIONPASWORD")},
        {xmlHead + "<EncryptionPasswordQv3#Jz>9x!</EncryptionPasswordQv3#Jz>" + xmlTail,
         invalid("0", "ENCRYPTIONPASSWORD")},
        {xmlHead + "<EncryptionPassword>Qv3# Jz=9x!</EncryptionPassword>" + xmlTail, std::nullopt},
        // Two statements on one line: the value of the first is shown up to the secret keyword.
        {script(kHead + "EncryptionUser= Crypto EncryptionPassword= Qv3#Jz=9x!"),
         refused(badOption, "4", "ENCRYPTIONUSER= CRYPTO ENCRYPTIONPASSWORD")},
        {script(kHead + "EncryptionUser= $Crypto EncryptionPassword= Qv3#Jz=9x!"),
         refused(badOption, "4", "ENCRYPTIONUSER= $CRYPTO ENCRYPTIONPASSWORD")},
        {script("Action= Reconfigure / Method= Custom / Controller= First ControllerPassword= Qv3#Jz=9x!"),
         refused(badOption, "3", "CONTROLLER= FIRST CONTROLLERPASSWORD")},
        {script("Action= Reconfigure EncryptionPassword= Qv3#Jz=9x! / Method= Custom / Controller= First"),
         refused(badOption, "1", "ACTION= RECONFIGURE ENCRYPTIONPASSWORD")},
        {script(kHead + "Array= A / LogicalDrive= 1 / RAID= 1 ControllerPassword= Qv3#Jz=9x!"),
         refused("(2842) Invalid Raid", "6", "RAID= 1 CONTROLLERPASSWORD")},
        {script(kHead + "EncryptionKeyManager= Local EncryptionMasterKey= Qv3#Jz=9x!"),
         refused(badOption, "4", "ENCRYPTIONKEYMANAGER= LOCAL ENCRYPTIONMASTERKEY")},
        {script(kHead + "Array= A EncryptionPassword= Qv3#Jz=9x!"),
         refused("(2825) Invalid Array", "4", "ARRAY= A ENCRYPTIONPASSWORD")},
        {xmlHead + "<EncryptionUser>Crypto EncryptionPassword= Qv3#Jz=9x!</EncryptionUser>" + xmlTail,
         refused(badOption, "0", "ENCRYPTIONUSER= CRYPTO ENCRYPTIONPASSWORD")},
        // A free text is refused where it holds a secret statement, and shown up to the secret keyword where not.
        {script(kHead + "ChassisName= Rack EncryptionPassword= Qv3#Jz=9x!"),
         refused(badOption, "4", "CHASSISNAME= RACK ENCRYPTIONPASSWORD")},
        {script(kHead + "EncryptionRecoveryQuestion= Who? EncryptionRecoveryAnswr = Qv3#Jz=9x!"),
         refused(badOption, "4", "ENCRYPTIONRECOVERYQUESTION= WHO? ENCRYPTIONRECOVERYANSWR")},
        {script(kHead + "ChassisName= $Rack EncryptionPassword Qv3#Jz=9x!"), std::nullopt},
        {script(kHead + "EncryptionUser= Crypto EncryptionPassword Qv3#Jz=9x!"),
         refused(badOption, "4", "ENCRYPTIONUSER= CRYPTO ENCRYPTIONPASSWORD")},
        {script(kHead + "ControllerPasswordMode= Remove EncryptionPassword= Qv3#Jz=9x!"),
         refused(badOption, "4", "CONTROLLERPASSWORDMODE= REMOVE ENCRYPTIONPASSWORD")},
        // The secret, or the rest of it, on the line after its keyword.
        {script(kHead + "EncryptionPassword= / Qv3#Jz=9x!"), withheld},
        {script(kHead + "EncryptionPassword / Qv3#Jz=9x!"), withheld},
        {script(kHead + "EncryptionPassword= Qv / 3#Jz=9x!"), withheld},
        {script(kHead + "EncryptionPassword= /  / Qv3#Jz=9x!"), withheldOn("6")},
        {script(kHead + "EncryptionPassword= / ; the officer's / \r / Qv3#Jz=9x!"), withheldOn("7")},
        // A free text that names a secret keyword without a sign after it is accepted, and echoed up to the keyword.
        {script(kHead + "Firmware= fw.bin EncryptionPassword Qv3#Jz=9x!"),
         "ERROR: (3031) Invalid or missing Filename for Firmware Update Filename = \"fw.bin EncryptionPassword\" "
         "\tController: Korvane Q603, SLOT 1\nERROR: (3032) Firmware Update Failed\tController: Korvane Q603, SLOT "
         "1\n"},
        // A keyword, or a misspelling of one, ended by a byte that is neither a letter nor a blank.
        {script(kHead + "Encryption-Password:Qv3#Jz=9x!"), invalid("4", "ENCRYPTION")},
        {script(kHead + "EncryptionPasword" + noBreakSpace + "Qv3#Jz=9x!"), invalid("4", "ENCRYPTIONPASWORD")},
        {script(kHead + "EncryptionPasword\0Qv3#Jz=9x!"s), invalid("4", "ENCRYPTIONPASWORD")},
    };
    for (const auto& [text, errors] : cases) {
        CommandRunner tool(factoryServer());
        const Outcome outcome = tool.apply(text);
        if (errors) {
            EXPECT_EQ(outcome.errors, *errors) << text;
        }
        EXPECT_TRUE(keepsSecret(tool, outcome, partsOf(secret))) << text;
    }
}

// A secret keyword mistyped at most once and glued to its secret is named only up to its end; a secret element that a
// '<' in its secret gave elements of its own is refused, and nothing in it is named or read.
TEST(EncryptionStatements, ASecretGluedToItsKeywordOrBrokenIntoElementsShowsNoPartOfIt)
{
    const std::string refusedPassword = refused(badOption, "0", "ENCRYPTIONPASSWORD= ");
    const std::string xmlOnFirst = std::string(xmlHead).replace(xmlHead.find("\"First\""), 7, "\"FIRST\"");
    const struct {
        std::string script;
        std::vector<std::string> secrets;
        std::string errors;
    } cases[] = {
        {script(kHead + "EncryptionPasswrd_Zq7Wk4= 5"), {"Zq7Wk4"}, invalid("4", "ENCRYPTIONPASSWRD")},
        {script(kHead + "encryptionpasswrd_zq7wk4= 5"), {"Zq7Wk4"}, invalid("4", "ENCRYPTIONPASSWRD")},
        {script(kHead + "Encryption_Password_Zq7Wk4= 5"), {"Zq7Wk4"}, invalid("4", "ENCRYPTION_PASSWORD")},
        {script(kHead + "EncryptionPassw0rdZq7Wk4Xv9= 5"), {"Zq7Wk4Xv9"}, invalid("4", "ENCRYPTIONPASSW0RD")},
        {script(kHead + "EncryptionPasswrdQvZkWx= 5"), {"QvZkWx"}, invalid("4", "ENCRYPTIONPASSWRD")},
        {script(kHead + "Controller_Password_Zq7Wk4= 5"), {"Zq7Wk4"}, invalid("4", "CONTROLLER_PASSWORD")},
        {script(kHead + "ControllerPasswordModeQv3zx= 5"), {"Qv3zx"}, invalid("4", "CONTROLLERPASSWORD")},
        {script(kHead + "EncryptionRecoveryAnswr_Zq7Wk4= 5"), {"Zq7Wk4"}, invalid("4", "ENCRYPTIONRECOVERYANSWR")},
        {script(kHead + "EncryptionMasterKy_Zq7Wk4= 5"), {"Zq7Wk4"}, invalid("4", "ENCRYPTIONMASTERKY")},
        // A typo in the first word itself, and characters that take more than a byte.
        {script(kHead + "EncrpytionPasswordZq7Wk4= 5"), {"Zq7Wk4"}, invalid("4", "ENCRPYTIONPASSWORD")},
        {script(kHead + "ContollerPasswordZq7Wk4= 5"), {"Zq7Wk4"}, invalid("4", "CONTOLLERPASSWORD")},
        {script(kHead + "Raid= 5 Encry\xE2\x80\x8BptionPassword= Zq7Wk4"),
         {"Zq7Wk4"},
         refused("(2842) Invalid Raid", "4", "RAID= 5 ENCRY\xE2\x80\x8BPTIONPASSWORD")},
        {script(kHead + "Encry\xC2\xADptionPassword= Zq7 / Wk4Xv9=Rt"),
         {"Zq7Wk4Xv9"},
         invalid("4", "ENCRY") + withheldOn("5")},
        {xmlHead + "<Encrpytion PasswordZq7Wk4>Qv</Encrpytion>" + xmlTail, {"Zq7Wk4"}, invalid("0", "ENCRPYTION")},
        {"Action= Reconfigure\rMethod= Custom\rController= First\rEncrpytionPasswordZq7Wk4= 5\r",
         {"Zq7Wk4"},
         refused(badOption, "1", "ACTION= RECONFIGUREMETHOD= CUSTOMCONTROLLER= FIRSTENCRPYTIONPASSWORD")},
        {"Action= Reconfigure\rMethod= Custom\rController= First\rCnotrollerPasswordZq7Wk4= 5\r",
         {"Zq7Wk4"},
         refused(badOption, "1", "ACTION= RECONFIGUREMETHOD= CUSTOMCONTROLLER= FIRSTCNOTROLLERPASSWORD")},
        {xmlHead + "<Encryption_Password_Zq7Wk4Xv9>5</Encryption_Password_Zq7Wk4Xv9>" + xmlTail,
         {"Zq7Wk4Xv9"},
         invalid("0", "ENCRYPTION_PASSWORD")},
        {xmlHead + "<Encryption Password>Zq7Wk4Xv9</Encryption>" + xmlTail, {"Zq7Wk4Xv9"}, invalid("0", "ENCRYPTION")},
        // A second statement on the line, and a script whose lines end in a lone carriage return, which reads as one.
        {script(kHead + "Raid= 5 EncryptionPasswrd_Zq7Wk4= 5"),
         {"Zq7Wk4"},
         refused("(2842) Invalid Raid", "4", "RAID= 5 ENCRYPTIONPASSWRD")},
        {"Action= Reconfigure\rMethod= Custom\rController= First\rEncryptionPasswrd_Zq7Wk4= 5\r",
         {"Zq7Wk4"},
         refused(badOption, "1", "ACTION= RECONFIGUREMETHOD= CUSTOMCONTROLLER= FIRSTENCRYPTIONPASSWRD")},
        // A secret that happens to continue a longer secret keyword; a key that may be a mistyped secret keyword inside
        // a value that reading would otherwise take, shown nowhere past the letters that agree.
        {script(kHead + "ControllerPasswordUnlo9z= 5"), {"Unlo9z"}, invalid("4", "CONTROLLERPASSWORD")},
        {script("Action= Reconfigure / Method= Custom / Controller= Slot 1 EncryptionPasswrd_Zq7Wk4"),
         {"Zq7Wk4"},
         refused(badOption, "3", "CONTROLLER= SLOT 1 ENCRYPTIONPASSWRD")},
        {script(kHead + "Array= Z EncryptionPasswrd_Zq7Wk4"),
         {"Zq7Wk4"},
         refused("(2825) Invalid Array", "4", "ARRAY= Z ENCRYPTIONPASSWRD")},
        {script(kHead + "ChassisName= Rack EncryptionPasswrd= Zq7Wk4"),
         {"Zq7Wk4"},
         refused(badOption, "4", "CHASSISNAME= RACK ENCRYPTIONPASSWRD")},
        {script(kHead + "ChassisName= Rack EncryptionPasswrd Qv / Wqzv9Xq7=Rt"), {"Wqzv9Xq7"}, withheldOn("5")},
        // A second statement whose secret keyword a blank or a sign breaks, and one that defines a variable, which a
        // secret keyword may take.
        {script(kHead + "Raid= 5 Encryption Password= Zq7Wk4"),
         {"Zq7Wk4"},
         refused("(2842) Invalid Raid", "4", "RAID= 5 ENCRYPTION PASSWORD")},
        {script(kHead + "ChassisName= Rack Encryption Password= Zq7Wk4"),
         {"Zq7Wk4"},
         refused(badOption, "4", "CHASSISNAME= RACK ENCRYPTION PASSWORD")},
        {script("Action= Reconfigure / Method= Custom / Controller= Slot 1 Controller-Password: Zq7Wk4"),
         {"Zq7Wk4"},
         refused(badOption, "3", "CONTROLLER= SLOT 1 CONTROLLER-PASSWORD")},
        {"Action= Reconfigure\rMethod= Custom\rController= First\rEncryption\tPassword= Zq7Wk4\r",
         {"Zq7Wk4"},
         refused(badOption, "1", "ACTION= RECONFIGUREMETHOD= CUSTOMCONTROLLER= FIRSTENCRYPTION\tPASSWORD")},
        {"Action= Reconfigure\rMethod= Custom\rController= First\r$Pw= Zq7Wk4\rEncryptionPassword= $Pw\r",
         {"Zq7Wk4"},
         refused(badOption, "1", "ACTION= RECONFIGUREMETHOD= CUSTOMCONTROLLER= FIRST$PW")},
        {xmlHead + "<ChassisName>Rack EncryptionPasswrd Qv<Zq7Wk4/></ChassisName>" + xmlTail,
         {"Zq7Wk4"},
         refused(badOption, "0", "CHASSISNAME= ")},
        {script(kHead + "Firmware= fw.bin EncryptionPasswrd_Zq7Wk4"),
         {"Zq7Wk4"},
         "ERROR: (3031) Invalid or missing Filename for Firmware Update Filename = \"fw.bin EncryptionPasswrd\" "
         "\tController: Korvane Q603, SLOT 1\nERROR: (3032) Firmware Update Failed\tController: Korvane Q603, SLOT "
         "1\n"},
        // A secret keyword that runs into a free text from its key or tag, where no equals sign follows it.
        {xmlOnFirst + "<Firmware Encryption>Password Qz7Xw9Jk4</Firmware>" + xmlTail,
         {"Qz7Xw9Jk4"},
         "ERROR: (3031) Invalid or missing Filename for Firmware Update Filename = \"Password\" "
         "\tController: Korvane Q603, SLOT 1\nERROR: (3032) Firmware Update Failed\tController: Korvane Q603, SLOT "
         "1\n"},
        {xmlOnFirst + "<Firmware Encryption>\"Password Qz7Xw9Jk4\"</Firmware>" + xmlTail,
         {"Qz7Xw9Jk4"},
         "ERROR: (3031) Invalid or missing Filename for Firmware Update Filename = \"Password\" "
         "\tController: Korvane Q603, SLOT 1\nERROR: (3032) Firmware Update Failed\tController: Korvane Q603, SLOT "
         "1\n"},
        {script(kHead + "Firmware= cryptionPassword Qz7Xw9Jk4"),
         {"Qz7Xw9Jk4"},
         "ERROR: (3031) Invalid or missing Filename for Firmware Update Filename = \"cryptionPassword\" "
         "\tController: Korvane Q603, SLOT 1\nERROR: (3032) Firmware Update Failed\tController: Korvane Q603, SLOT "
         "1\n"},
        // One joined across the end of a comment line, or across the sign that begins one.
        {script(kHead + "; note Encryption / Password / Qz7Xw9Jk4= 1 / Vk6Wp7Ym8Ul9= 1"),
         {"Qz7Xw9Jk4", "Vk6Wp7Ym8Ul9"},
         withheldOn("6") + withheldOn("7")},
        {script(kHead + "EncryptionPa / ;ssword / Qz7Xw9Jk4= 1"), {"Qz7Xw9Jk4"}, withheldOn("6")},
        // The stray byte that the reader drops.
        {script(kHead + "Encryption\xFFPassword= /  / Wqzv9Xq7=Rt"), {"Wqzv9Xq7"}, withheldOn("6")},
        {script(kHead + "Encryptio\xFFnPassword= /  / Wqzv9Xq7=Rt"), {"Wqzv9Xq7"}, withheldOn("6")},
        {script(kHead + "EncryptionPasswrd= Qv / Wqzv9Xq7=Rt"),
         {"Wqzv9Xq7"},
         invalid("4", "ENCRYPTIONPASSWRD") + withheldOn("5")},
        {xmlHead + "<EncryptionPassword>Qv<Ab1zq/>x<Zq7Wk4/>y</EncryptionPassword>" + xmlTail,
         {"Ab1zq", "Zq7Wk4"},
         refusedPassword},
        {xmlHead + "<ControllerPassword>p4<Ss9w0/>rd<Xk7Q2/>!<Vb5M8/>z</ControllerPassword>" + xmlTail,
         {"Ss9w0", "Xk7Q2", "Vb5M8"},
         refused(badOption, "0", "CONTROLLERPASSWORD= ")},
        {xmlHead + "<EncryptionPassword>Qv<Raid>Zq7Wk4</Raid></EncryptionPassword>" + xmlTail,
         {"Zq7Wk4"},
         refusedPassword},
        {xmlHead + "<EncryptionPassword>Qv<ChassisName>Zq7Wk4</ChassisName></EncryptionPassword>" + xmlTail,
         {"Zq7Wk4"},
         refusedPassword},
        {xmlHead + "<encryptionPASSWORD ID=\"Qv\">\r\n<A>\t<B>Xp9r<Zq7Wk4/></B></A></encryptionPASSWORD>" + xmlTail,
         {"Zq7Wk4", "Xp9r"},
         refusedPassword},
        {xmlHead + "<EncryptionPassword>Qv</x><ChassisName>Zq7Wk4</ChassisName>" + xmlTail,
         {"Zq7Wk4"},
         refusedPassword},
        {xmlHead + "<EncryptionPassword>Qv</x><Raid>Zq7Wk4</EncryptionPassword>" + xmlTail,
         {"Zq7Wk4"},
         refusedPassword},
        {xmlHead + "<EncryptionPasswrd>Qv<Zq7Wk4>Xp9r</Zq7Wk4></EncryptionPasswrd>" + xmlTail,
         {"Zq7Wk4", "Xp9r"},
         invalid("0", "ENCRYPTIONPASSWRD")},
    };
    for (const auto& [text, secrets, errors] : cases) {
        CommandRunner tool(factoryServer());
        const Outcome outcome = tool.apply(text);
        EXPECT_NE(outcome.status, 0) << text;
        EXPECT_EQ(outcome.errors, errors) << text;
        for (const std::string& secret : secrets)
            EXPECT_TRUE(keepsSecret(tool, outcome, partsOf(secret))) << text;
    }
}

TEST(EncryptionStatements, AFirstSetupKeepsItsSecrets)
{
    CommandRunner tool(factoryServer());
    const Outcome outcome = tool.apply(script(kSetUp));
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(requests(outcome), ElementsAre(0x0C, 0x14, 0x13, 0x0D));

    // The logical drive, made before the set-up, stays plaintext, which a capture says it builds encrypted there.
    const Outcome captured = tool.run({"-c", "capture.ini"});
    EXPECT_EQ(captured.status, 0) << captured;
    EXPECT_THAT(captured.errors, HasSubstr("Warning: (3060) Login required for this Encryption command, a logical "
                                           "drive is plaintext where its controller encrypts new ones"));
    const std::string capture = tool.read("capture.ini");
    EXPECT_THAT(capture, HasSubstr("EncryptionMasterKey= xxxxxxxxxx"));
    EXPECT_THAT(capture, HasSubstr("EncryptionKeyManager= Local"));
    EXPECT_TRUE(keepsSecret(tool, outcome, {"Off1cer!pw", "MasterKey-01"}));
}

TEST(EncryptionStatements, AFailedFirstSetupIsTakenBack)
{
    CommandRunner tool(factoryServer());
    std::string weak = kSetUp;
    weak.replace(weak.find("Off1cer!pw"), 10, "weakpassword");
    const Outcome outcome = tool.apply(script(weak));
    EXPECT_EQ(outcome.status, 249) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("(3065) Error changing the Controller Encryption Mode. The password supplied "
                                          "is invalid."));
    EXPECT_THAT(requests(outcome), ElementsAre(0x12));
    EXPECT_TRUE(keepsSecret(tool, outcome, {"weakpassword", "MasterKey-01"}));

    CommandRunner remote(factoryServer(R"({"keyStatus": [{"key": 4}]})"));
    std::string withKeyManager = kSetUp;
    withKeyManager.replace(withKeyManager.find("Local"), 5, "Remote");
    const Outcome unreachable = remote.apply(script(withKeyManager));
    EXPECT_EQ(unreachable.status, 249) << unreachable;
    EXPECT_THAT(unreachable.errors, HasSubstr("UNABLE TO RETRIEVE KEY NOT FOUND"));
    ASSERT_FALSE(requests(unreachable).empty());
    EXPECT_EQ(requests(unreachable).back(), 0x12U);
    EXPECT_TRUE(keepsSecret(remote, unreachable, {"Off1cer!pw", "MasterKey-01"}));
}

/// A first set-up that a signal reaches once it has begun is finished or taken back before the run ends: a half set-up
/// controller would refuse the same script again, and after an express set-up nobody knows its secrets.
TEST(EncryptionStatements, AFirstSetupThatASignalReachesIsWholeOrTakenBack)
{
    for (const std::string& setUp : {kSetUp, kHead + "AcceptEULA= Yes / ExpressLocalEncryption= Enable"}) {
        SCOPED_TRACE(setUp);
        CommandRunner whole(factoryServer());
        const Outcome outcome = whole.apply(script(setUp));
        ASSERT_TRUE(outcome.isClean()) << outcome;
        const std::vector<LoggedCommand> writes = outcome.writes();
        ASSERT_FALSE(writes.empty());
        for (const LoggedCommand& command : outcome.commands) {
            if (command.number < writes.front().number)
                continue;
            CommandRunner interrupted(factoryServer());
            const Outcome ended = interrupted.interruptedAfter(command.number).apply(script(setUp));
            const json encryption = interrupted.machine()["controllers"][0].value("encryption", json::object());
            EXPECT_TRUE(encryption.empty() || encryption.value("enabled", false))
                << "interrupted after " << command << ": " << encryption.dump() << "\n"
                << ended;
            // The hold ends with the set-up, and the signal then ends the run.
            EXPECT_EQ(ended.status, SIGINT) << "interrupted after " << command;
        }
    }
}

TEST(EncryptionStatements, TheExpressSetupEncodesAndLeavesNobodyLoggedIn)
{
    CommandRunner tool(factoryServer());
    const Outcome outcome = tool.apply(script(kHead + "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode"));
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_THAT(requests(outcome), ElementsAre(0x0C, 0x14, 0x15, 0x13, 0x0D, 0x11, 0x10));

    const Outcome login = tool.apply(script(kHead + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw"));
    EXPECT_EQ(login.status, 234) << login;

    CommandRunner plaintext(factoryServer());
    const Outcome refused = plaintext.apply(
        script(kHead + "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode / AllowPlaintext= Yes"));
    EXPECT_EQ(refused.status, 235) << refused;
    for (const unsigned code : requests(refused))
        EXPECT_NE(code, 0x12U);
    EXPECT_TRUE(plaintext.machine()["controllers"][0]["encryption"].value("enabled", false));
}

/// A controller of slot 1 whose logical drive 1 is a RAID 1 and whose logical drive 2 a RAID 5 of its own drives,
/// changed by `change`.
json twoPlainLogicalDrives(const std::function<void(json&)>& change = [](json&) {})
{
    json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024},
        {"number": 2, "raid": "5", "dataDrives": [2, 3, 4], "sizeMiB": 1024}]})");
    change(controller);
    return controller;
}

/// Once express encryption is set up, no logical drive can be encoded any more. Where one that the controller keeps is
/// in a state that the encoding passes over, `EnableAndEncode` is refused before anything is sent, naming it, so that
/// no run ends with 0 beside a plain logical drive that nothing can encode; with -reset too, on a controller that
/// the automatic configuration keeps, before the first one is cleared. Where all can be encoded, every one is.
TEST(EncryptionStatements, EncodingExpressEncryptionIsRefusedWhereALogicalDriveCannotBeEncoded)
{
    const std::string encode = "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode";
    const auto degraded = [](json& controller) { controller["drives"][3]["failed"] = true; };
    const auto transforming = [](json& controller) {
        controller["logicalDrives"][1].update({{"status", 10}, {"progress", {{"blocksLeft", 100000}}}});
    };
    // Without memory to transform, the controller encodes none of them, whatever their own state.
    const auto withoutMemory = [](json& controller) { controller["cache"] = {{"present", false}}; };
    const struct {
        std::function<void(json&)> change;
        int error;
        const char* named = "Logical drive 2 cannot be encoded";
    } cases[] = {{degraded, 3065},
                 {transforming, 3065},
                 {withoutMemory, 3065, "Logical drives 1 and 2 cannot be encoded"},
                 {[](json&) {}, 0}};
    for (const auto& [change, error, named] : cases) {
        SCOPED_TRACE(named);
        CommandRunner tool(serverOf({twoPlainLogicalDrives(change)}));
        const Outcome outcome = tool.apply(script(kHead + encode));
        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        const json controller = tool.machine()["controllers"][0];
        for (const json& drive : controller["logicalDrives"])
            EXPECT_EQ(drive.value("/encryption/encrypted"_json_pointer, false), error == 0) << drive;
        if (error == 0)
            continue;
        EXPECT_THAT(outcome.errors, HasSubstr(named)) << outcome;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_FALSE(controller.contains("encryption")) << controller;

        json kept = twoPlainLogicalDrives(change);
        kept["slot"] = 2;
        const json first = controllerWith(R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1],
                                                                 "sizeMiB": 1024}]})");
        CommandRunner reset(serverOf({first, kept}));
        const Outcome refused = reset.apply(
            script("Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / " + encode),
            {"-reset"});
        EXPECT_EQ(refused.status, statusOf(error)) << refused;
        EXPECT_THAT(refused.errors, HasSubstr(named)) << refused;
        EXPECT_THAT(refused.writes(), IsEmpty()) << refused;
        EXPECT_EQ(reset.machine()["controllers"][0]["logicalDrives"].size(), 1U);
        EXPECT_FALSE(reset.machine()["controllers"][1].contains("encryption"));
    }

    // A clearing of the encryption cannot be taken back, so the encoding is judged before it. A logical drive that
    // holds ciphertext keeps it through the clearing and is no reason to refuse; a plain one that cannot be encoded is.
    for (const bool isDegraded : {false, true}) {
        SCOPED_TRACE(isDegraded);
        CommandRunner tool(serverOf({twoPlainLogicalDrives()}));
        ASSERT_TRUE(tool.apply(script(kSetUp)).isClean());
        json machine = tool.machine();
        machine["controllers"][0]["logicalDrives"][0]["encryption"] = {{"encrypted", true}};
        if (isDegraded)
            degraded(machine["controllers"][0]);
        tool.setMachine(machine.dump());
        const Outcome outcome =
            tool.apply(script(kHead + "EncryptionClearConfig= MasterKey-01 / " + encode), {"-offline"});
        const json encryption = tool.machine()["controllers"][0]["encryption"];
        if (!isDegraded) {
            EXPECT_TRUE(outcome.isClean()) << outcome;
            EXPECT_TRUE(encryption.contains("recoveryAnswer")) << encryption;
            EXPECT_TRUE(tool.machine()["controllers"][0]["logicalDrives"][1].value("/encryption/encrypted"_json_pointer,
                                                                                   false));
            continue;
        }
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3065)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("Logical drive 2 cannot be encoded")) << outcome;
        EXPECT_THAT(outcome.writes(), IsEmpty()) << outcome;
        EXPECT_EQ(tool.machine(), machine);
    }

    // A caching logical drive holds no data of its own, and the encoding never takes it: it is no reason to refuse.
    json withSsds = controllerWith();
    for (const int ssd : {6, 7})
        withSsds["drives"][ssd]["interface"] = "SATASSD";
    CommandRunner caching(serverOf({withSsds}));
    ASSERT_TRUE(caching
                    .apply(script(kConfigure +
                                  "Array= A / Drive= 1I:1:1, 1I:1:2, 1I:1:3 / LogicalDrive= 1 / RAID= 5 / "
                                  "Size= 500000 / CachingArray= B / Drive= 1I:1:7, 1I:1:8 / CachingLogicalDrive= 2 / "
                                  "CachedLogicalDrive= 1 / RAID= 1 / Size= 20400"))
                    .isClean());
    const Outcome encoded = caching.apply(script(kHead + encode));
    EXPECT_TRUE(encoded.isClean()) << encoded;
    const json drives = caching.machine()["controllers"][0]["logicalDrives"];
    ASSERT_EQ(drives.size(), 2U);
    EXPECT_TRUE(drives[0].value("/encryption/encrypted"_json_pointer, false)) << drives;
}

TEST(EncryptionStatements, ClearingNeedsOfflineAndTheRightKey)
{
    CommandRunner tool(factoryServer());
    ASSERT_TRUE(tool.apply(script(kSetUp)).isClean());
    json machine = tool.machine();
    machine["controllers"][0]["logicalDrives"][0]["encryption"] = {{"encrypted", true}};
    tool.setMachine(machine.dump());

    const std::string clear = kHead + "EncryptionClearConfig= MasterKey-01";
    const Outcome online = tool.apply(script(clear));
    EXPECT_EQ(online.status, 235) << online;
    EXPECT_THAT(online.errors, HasSubstr("ENCRYPTION HAS ENCRYPTED VOLUMES AND NOT OFFLINE"));

    const Outcome wrongKey = tool.apply(script(kHead + "EncryptionClearConfig= WrongKey-001"), {"-offline"});
    EXPECT_EQ(wrongKey.status, 236) << wrongKey;
    EXPECT_THAT(wrongKey.errors, HasSubstr("(3052) The Zeroize command failed  BAD KEK"));

    // The right key, with the clear failed as a command: that says nothing of the key.
    constexpr unsigned kReturnToFactory = 0x12;
    CommandRunner twin(machine.dump());
    const Outcome whole = twin.apply(script(clear), {"-offline"});
    const std::vector<LoggedCommand> writes = whole.writes();
    const auto zeroize = std::ranges::find(writes, kReturnToFactory, [](const LoggedCommand& command) {
        const std::size_t cdb = command.line.find("cdb=");
        return command.opcode == kEncryption && cdb != std::string::npos
                   ? static_cast<unsigned>(std::stoul(command.line.substr(cdb + 4 + 4, 8), nullptr, 16))
                   : 0U;
    });
    ASSERT_NE(zeroize, writes.end()) << whole;
    twin.setMachine(machine.dump());
    const Outcome failed = twin.failingCommand(zeroize->number).apply(script(clear), {"-offline"});
    EXPECT_THAT(failed.errorCodes(), ElementsAre(3052)) << failed;
    EXPECT_THAT(failed.errors, Not(HasSubstr("BAD KEK"))) << failed;

    const Outcome offline = tool.apply(script(clear), {"-offline"});
    EXPECT_TRUE(offline.isClean()) << offline;
    EXPECT_TRUE(keepsSecret(tool, offline, {"Off1cer!pw", "MasterKey-01", "WrongKey-001"}));
}

/// A clearing of the encryption cannot be taken back, so a first set-up after it that fails by its own values is
/// refused before it: the controller keeps the encryption that it has.
TEST(EncryptionStatements, AClearingIsNotSentBeforeASetUpThatItsOwnValuesFail)
{
    CommandRunner tool(factoryServer());
    ASSERT_TRUE(tool.apply(script(kSetUp)).isClean());
    const std::string before = tool.machineText();
    const std::string clear = kHead + "EncryptionClearConfig= MasterKey-01 / ";
    const std::string rest = "AllowPlaintext= No / EncryptionKeyManager= Local / ";
    const struct {
        const char* name;
        std::string statements;
        int error;
        /// Of the key manager that the controller has found; none where it needs none.
        std::optional<int> keyManagerConnection = std::nullopt;
    } cases[] = {
        {"a set-up without all its values",
         "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= N3w!Off1cer", 3051},
        {"a master key name too short",
         "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= N3w!Off1cer / " + rest +
             "EncryptionMasterKey= Short",
         3104},
        {"the licence not accepted",
         "Encryption= Enable / EncryptionCryptoPasswordSet= N3w!Off1cer / " + rest +
             "EncryptionMasterKey= MasterKey-02",
         3066},
        {"a password that is not complex",
         "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= plainword / " + rest +
             "EncryptionMasterKey= MasterKey-02",
         3065},
        {"a remote master key, the key manager out of reach",
         "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= N3w!Off1cer / AllowPlaintext= No / "
         "EncryptionKeyManager= Remote / EncryptionMasterKey= MasterKey-02",
         3065, 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        json machine = json::parse(before);
        if (row.keyManagerConnection)
            machine["controllers"][0]["encryption"]["keyManagerConnection"] = *row.keyManagerConnection;
        tool.setMachine(machine.dump());
        const Outcome refused = tool.apply(script(clear + row.statements), {"-offline"});
        EXPECT_THAT(refused.errorCodes(), ElementsAre(row.error)) << refused;
        EXPECT_THAT(refused.writes(), IsEmpty()) << refused;
        EXPECT_EQ(tool.machine(), machine);
    }

    // The whole set-up clears and sets up again, under the new password.
    tool.setMachine(before);
    const Outcome whole = tool.apply(script(clear +
                                            "AcceptEULA= Yes / Encryption= Enable / "
                                            "EncryptionCryptoPasswordSet= N3w!Off1cer / " +
                                            rest + "EncryptionMasterKey= MasterKey-02"),
                                     {"-offline"});
    EXPECT_TRUE(whole.isClean()) << whole;
    EXPECT_FALSE(tool.machine()["controllers"][0]["encryption"].contains("mixedVolumes"));
    const Outcome login = tool.apply(script(kHead + "EncryptionUser= Crypto / EncryptionPassword= N3w!Off1cer"));
    EXPECT_TRUE(login.isClean()) << login;
}

/// Set up with a user who may not rekey, and array A with volume 1 encrypted and volume 2 plain.
std::string setUpServer(const char* more = "")
{
    json controller = controllerWith(R"({"logicalDrives": [
        {"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024, "encryption": {"encrypted": true}},
        {"number": 2, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]})",
                                     3);
    controller["encryption"] = json::parse(R"({"enabled": true, "standalone": true, "mixedVolumes": true,
        "localKey": "MasterKey-01", "officerPassword": "Off1cer!pw", "userPassword": "Us3r!pass"})");
    controller["encryption"].merge_patch(json::parse(std::string("{") + more + "}"));
    return serverOf({controller});
}

const std::string kLogin = kHead + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";

unsigned countOf(const std::vector<unsigned>& codes, unsigned code)
{
    return static_cast<unsigned>(std::count(codes.begin(), codes.end(), code));
}

TEST(EncryptionStatements, EachStatementNeedsItsLoginAndItsRight)
{
    const struct {
        std::string statements;
        int status;
        unsigned request;
        const char* shown;
    } cases[] = {
        {kLogin + "FirmwareLock= Lock", 0, 0x11, ""},
        {kHead + "EncryptionUser= User / EncryptionPassword= Us3r!pass / EncryptionRekeyController= Yes", 246, 0,
         "INSUFFICIENT PRIVILEGE"},
        {kLogin + "EncryptionRekeyController= Yes", 0, 0x10, ""},
        {kLogin + "Array= A / LogicalDrive= 2 / Encode= PreserveData", 0, 0x10, ""},
    };
    for (const auto& [statements, status, request, shown] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(setUpServer());
        const Outcome outcome = tool.apply(script(statements));
        EXPECT_EQ(outcome.status, status) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr(shown));
        const std::vector<unsigned> sent = requests(outcome);
        if (request != 0)
            EXPECT_EQ(countOf(sent, request), 1U);
        else
            EXPECT_EQ(countOf(sent, 0x10), 0U);
        EXPECT_TRUE(keepsSecret(tool, outcome, {"Off1cer!pw", "Us3r!pass", "MasterKey-01"}));
    }
}

/// A password without a user logs nobody in, and each statement that needs a login says so in its own words.
TEST(EncryptionStatements, APasswordAloneLogsNobodyIn)
{
    const std::string passwordAlone = kHead + "EncryptionPassword= Off1cer!pw / ";
    const struct {
        std::string statements;
        int code;
        const char* reason;
    } cases[] = {
        {"EncryptionRekeyController= Yes", 3062, "ENCRYPTION NOT LOGGED IN"},
        {"Array= A / LogicalDrive= 2 / Encode= PreserveData", 3063, "ENCRYPTION NOT LOGGED IN"},
        {"FirmwareLock= Lock", 3051, "ENCRYPTION NOT LOGGED IN"},
        {"EncryptionMasterKey= MasterKey-02", 3051, "ENCRYPTION NEEDS LOGIN"},
        {"EncryptionCryptoPasswordSet= N3w!passw0rd", 3067, "ENCRYPTION NEEDS LOGIN"},
        {"Array= A / LogicalDrive= 1 / EncryptionVolatileKeys= Enable", 3001, "ENCRYPTION NEEDS LOGIN"},
    };
    for (const auto& [statements, code, reason] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(setUpServer());
        const Outcome outcome = tool.apply(script(passwordAlone + statements));
        EXPECT_EQ(outcome.status, statusOf(code)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr(reason));
        EXPECT_THAT(requests(outcome), IsEmpty());
    }
}

// A value that the encryption step takes only in a first set-up, or a key manager other than the one that the
// controller keeps, would be passed over and the run end as if it were set: each is refused before anything is sent. A
// login on a controller without encryption, and the key manager that it has, change nothing and pass.
TEST(EncryptionStatements, WhatTheStepWouldPassOverIsRefusedBeforeAnythingIsSent)
{
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string firstSetUp = "AcceptEULA= Yes / AllowPlaintext= Yes / EncryptionKeyManager= Local / ";
    const struct {
        const std::string& server;
        std::string statements;
        int error;
        std::vector<unsigned> sent;
    } cases[] = {
        {factory, "EncryptionCryptoPasswordSet= N3w!Passw0rd", 3051, {}},
        {factory, login + "EncryptionMasterKey= MasterKey-01", 3051, {}},
        {factory,
         firstSetUp + "EncryptionCryptoPasswordSet= N3w!Passw0rd / EncryptionMasterKey= MasterKey-01",
         3051,
         {}},
        {factory, "AcceptEULA= Yes / ExpressLocalEncryption= Enable / EncryptionKeyManager= Remote", 3054, {}},
        {configured, login + "EncryptionKeyManager= Remote", 3054, {}},
        {configured, login + "EncryptionKeyManager= Local", 0, {0x14}},
        {factory, login, 0, {}},
    };
    for (const auto& [server, statements, error, sent] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(server);
        // The simulated server keeps its secrets as digests once it has run, so what is set is told by the names.
        const auto setUp = [&] {
            const json encryption = tool.machine()["controllers"][0].value("encryption", json::object());
            json names = json::object();
            for (const auto& [name, value] : encryption.items())
                names[name] = value.is_boolean() ? value : json(true);
            return names;
        };
        const json before = setUp();
        const Outcome outcome = tool.apply(script(kHead + statements));
        EXPECT_EQ(requests(outcome), sent) << outcome;
        EXPECT_EQ(setUp(), before);
        if (error == 0) {
            EXPECT_TRUE(outcome.isClean()) << outcome;
            continue;
        }
        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(error)) << outcome;
        EXPECT_EQ(outcome.writes().size(), sent.size()) << outcome;
    }
}

/// Of the run's commands, each check of a password, and each read of the roles' rights that a write follows: the one
/// by which an operation judges whether it may go on.
std::vector<int> loginCommands(const Outcome& outcome)
{
    constexpr unsigned kVerifyPassword = 0x14;
    constexpr unsigned kRolesPage = 0x02;
    std::vector<int> numbers;
    int lastRolesRead = 0;
    for (const LoggedCommand& command : outcome.commands) {
        const std::size_t cdb = command.line.find("cdb=");
        const bool isEncryption = command.opcode == kEncryption && cdb != std::string::npos;
        const unsigned request =
            isEncryption ? static_cast<unsigned>(std::stoul(command.line.substr(cdb + 4 + 4, 8), nullptr, 16)) : 0;
        if (isEncryption && !command.isWrite && request == kRolesPage) {
            lastRolesRead = command.number;
            continue;
        }
        if (command.isWrite && lastRolesRead != 0)
            numbers.push_back(std::exchange(lastRolesRead, 0));
        if (isEncryption && command.isWrite && request == kVerifyPassword)
            numbers.push_back(command.number);
    }
    return numbers;
}

// The password check and the read of the roles' rights, failed in turn: the run ends with one error, and never blames
// the password, the rights of the officer or a login that the script made.
TEST(EncryptionStatements, AFailedCommandIsNeverTakenForAWrongPasswordOrAMissingRight)
{
    const std::string statements[] = {
        kLogin + "EncryptionRekeyController= Yes",
        kLogin + "Array= A / LogicalDrive= 2 / Encode= PreserveData",
        kLogin + "FirmwareLock= Lock",
        kLogin + "EncryptionMasterKey= MasterKey-02 / EncryptionCryptoPasswordSet= N3w!passw0rd / Array= A / "
                 "LogicalDrive= 2 / Size= 0",
    };
    for (const std::string& statement : statements) {
        CommandRunner tool(setUpServer());
        const Outcome whole = tool.apply(script(statement));
        ASSERT_TRUE(whole.isClean()) << whole;
        const std::vector<int> picked = loginCommands(whole);
        ASSERT_FALSE(picked.empty()) << statement;
        for (const int number : picked) {
            SCOPED_TRACE(statement + ", command " + std::to_string(number) + " failed");
            tool.setMachine(setUpServer());
            const Outcome outcome = tool.failingCommand(number).apply(script(statement));
            for (const char* reason : {"password supplied is invalid", "INSUFFICIENT PRIVILEGE", "NEEDS LOGIN"})
                EXPECT_THAT(outcome.errors, Not(HasSubstr(reason))) << outcome;
            EXPECT_LE(outcome.errorCodes().size(), 1U) << outcome;
        }
    }
}

/// A configure script is no place for it, and the controller is rekeyed all the same.
TEST(EncryptionStatements, AConfigureScriptWarnsOfARekeyAndRekeys)
{
    CommandRunner tool(setUpServer());
    const Outcome outcome =
        tool.apply(script("Action= Configure / Method= Custom / Controller= First / EncryptionUser= Crypto / "
                          "EncryptionPassword= Off1cer!pw / EncryptionRekeyController= Yes"));
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.warningCodes(), ElementsAre(4011));
    EXPECT_EQ(countOf(requests(outcome), 0x10), 1U);
}

/// With -reset the login comes first, and the warning still comes before it where the password is not taken.
TEST(EncryptionStatements, AResetWarnsOfARekeyAlsoWhereTheLoginFails)
{
    CommandRunner tool(setUpServer());
    const Outcome outcome =
        tool.apply(script("Action= Configure / Method= Custom / Controller= First / EncryptionUser= Crypto / "
                          "EncryptionPassword= Wr0ng!pw1 / EncryptionRekeyController= Yes"),
                   {"-reset"});
    EXPECT_THAT(outcome.warningCodes(), ElementsAre(4011)) << outcome;
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3049)) << outcome;
}

/// -reset cannot take its clearing back, nor can a block's own clearing, so a login that is the first thing the block
/// sends after it is tried before it: a password that the controller does not take, or none, ends the run with every
/// logical drive kept. The run checks the password once, as it did after the clearing.
TEST(EncryptionStatements, TheLoginComesBeforeAClearingThatCannotBeTakenBack)
{
    constexpr const char* kLocked = R"("bootPassword": "B00t!pass1", "locked": true)";
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string reconfigure = "Action= Reconfigure / Method= Custom / Controller= First / ";
    const std::string newArray = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string wrongLogin = "EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1 / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const struct {
        std::string statements;
        int error;
        std::vector<unsigned> sent;
        bool isReset = true;         ///< Else the block clears by its own statement.
        const char* encryption = ""; ///< What the controller's encryption has beyond its set-up.
    } cases[] = {
        {configure + wrongLogin + newArray, 3049, {0x14}},
        {automatic + "EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1", 3049, {0x14}},
        {configure + "EncryptionUser= Crypto / " + newArray, 3049, {}},
        {configure + "ClearConfigurationWithDataLoss= Yes / " + wrongLogin + newArray, 3049, {0x14}},
        {configure + login + newArray, 0, {0x14}},
        {automatic + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw", 0, {0x14}},
        // The block's own clearing, by either value, in each run that clears.
        {configure + "ClearConfigurationWithDataLoss= Yes / " + wrongLogin + newArray, 3049, {0x14}, false},
        {configure + wrongLogin + "ClearConfigurationWithDataLoss= Force / " + newArray, 3049, {0x14}, false},
        {automatic + "ClearConfigurationWithDataLoss= Force / " + wrongLogin + "ReadCache= 35", 3049, {0x14}, false},
        {reconfigure + "ClearConfigurationWithDataLoss= Yes / " + wrongLogin + "RebuildPriority= High",
         3049,
         {0x14},
         false},
        {configure + "EncryptionUser= Crypto / ClearConfigurationWithDataLoss= Force / " + newArray, 3049, {}, false},
        {configure + "ClearConfigurationWithDataLoss= Force / " + login + newArray, 0, {0x14}, false},
        // So is the unlocking by the boot password, after that login.
        {configure + "ClearConfigurationWithDataLoss= Force / ControllerPasswordUnlock= Wr0ng!boot / " + newArray,
         3001,
         {0x1A},
         false,
         kLocked},
        {configure + "ClearConfigurationWithDataLoss= Yes / " + login + "ControllerPasswordUnlock= Wr0ng!boot / " +
             newArray,
         3001,
         {0x14, 0x1A},
         false,
         kLocked},
        {configure + "ClearConfigurationWithDataLoss= Yes / ControllerPasswordUnlock= B00t!pass1 / " + newArray,
         0,
         {0x1A},
         false,
         kLocked},
    };
    for (const auto& [statements, error, sent, isReset, encryption] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(setUpServer(encryption));
        const std::size_t before = tool.machine()["controllers"][0]["logicalDrives"].size();
        const Outcome outcome = tool.apply(script(statements), isReset ? Arguments{"-reset"} : Arguments{});
        EXPECT_EQ(requests(outcome), sent) << outcome;
        if (error == 0) {
            EXPECT_TRUE(outcome.isClean()) << outcome;
            continue;
        }
        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(error)) << outcome;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_EQ(outcome.writes().size(), sent.size()) << outcome;
        EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), before);
    }
}

/// The number of logical drives of each controller of the machine.
std::vector<std::size_t> logicalDriveCounts(const json& machine)
{
    std::vector<std::size_t> counts;
    for (const json& controller : machine["controllers"])
        counts.push_back(controller["logicalDrives"].size());
    return counts;
}

/// The first controller's logical drives as a script makes them. Identifiers, signatures and what the drives hold count
/// what the controller has made and written before.
json logicalDriveShapes(const CommandRunner& runner)
{
    json shape = json::array();
    const json machine = runner.machine();
    for (const json& drive : machine["controllers"][0]["logicalDrives"])
        shape.push_back({drive["number"], drive["raid"], drive["dataDrives"], drive["blocks"],
                         drive.value("encryption", json::object())});
    return shape;
}

/// -reset of `statements` on `server` against the same statements on its blank twin. Where the twin builds (`error`
/// 0), -reset builds the same logical drives; where it refuses, -reset refuses before it clears with the same error
/// and text, sends only `sent` and keeps every logical drive.
void expectResetAsOnTheTwin(const std::string& server, const std::string& statements, int error,
                            const std::vector<unsigned>& sent)
{
    json blank = json::parse(server);
    for (json& controller : blank["controllers"])
        controller["logicalDrives"] = json::array();
    CommandRunner tool(server);
    const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
    const Outcome outcome = tool.apply(script(statements), {"-reset"});
    CommandRunner twin(blank.dump());
    twin.allowRejectedCommands(); // the controller's own refusal, which -reset must foresee
    const Outcome onTwin = twin.apply(script(statements));

    EXPECT_EQ(outcome.status, onTwin.status) << outcome;
    EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
    if (error == 0) {
        EXPECT_EQ(outcome.status, 0) << outcome;
        EXPECT_THAT(outcome.errorCodes(), IsEmpty()) << outcome; // a warning the twin gives too, as of a rekey
        EXPECT_EQ(requests(outcome), requests(onTwin)) << outcome;
        EXPECT_EQ(logicalDriveShapes(tool), logicalDriveShapes(twin));
        return;
    }
    EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(error)) << outcome;
    EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
    EXPECT_EQ(requests(outcome), sent) << outcome;
    EXPECT_EQ(outcome.writes().size(), sent.size()) << outcome;
    EXPECT_EQ(logicalDriveCounts(tool.machine()), before);
}

/// A -reset on the server, judged against the same script on its blank twin by expectResetAsOnTheTwin.
struct ResetCase {
    const std::string& server;
    std::string statements;
    int error;
    std::vector<unsigned> sent;
};

void expectEachResetAsOnTheTwin(std::span<const ResetCase> cases)
{
    for (const auto& [server, statements, error, sent] : cases) {
        SCOPED_TRACE(statements);
        expectResetAsOnTheTwin(server, statements, error, sent);
    }
}

/// The clearing of -reset leaves the controller without a logical drive, so a rekey of its encrypted volumes or a
/// master key import for the volumes that wait for it cannot follow: -reset refuses them before it clears, with the
/// error and text that the same statements give on a blank twin, and sends no more than the login that they need. A
/// plaintext logical drive, and the HBA mode, are judged by the login and the modes that the block leaves.
TEST(EncryptionStatements, ResetRefusesBeforeClearingWhatNeedsTheLogicalDrivesThatItClears)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string plaintext = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / PlainText= Yes";
    const std::string wrongLogin = "EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1 / ";
    const struct {
        std::string statements;
        int error;
        std::vector<unsigned> sent;
        const char* encryption = "";
    } cases[] = {
        {configure + login + "EncryptionRekeyController= Yes" + newArray, 3051, {0x14}},
        {configure + "EncryptionRekeyController= Yes" + newArray, 3051, {}},
        {configure + login + "EncryptionImportForeignMasterKey= MasterKey-02" + newArray, 3001, {0x14}},
        {automatic + login + "EncryptionRekeyController= Yes", 3051, {0x14}},
        {automatic + "EncryptionImportForeignMasterKey= MasterKey-02", 3001, {}},
        {configure + plaintext, 3049, {}},
        // The login comes first in the run, and so it does before the refusal.
        {configure + login + plaintext, 3061, {0x14}, R"("mixedVolumes": false)"},
        // Encryption is off once the block has turned it off, and so the controller takes the HBA mode.
        {configure + login + "Encryption= Disable / HbaMode= Yes" + newArray, 2838, {0x14}},
    };
    for (const auto& [statements, error, sent, encryption] : cases) {
        SCOPED_TRACE(statements);
        expectResetAsOnTheTwin(setUpServer(encryption), statements, error, sent);
    }
}

/// The clearing of -reset leaves the controller's encryption as it is, so a statement that the controller refuses as it
/// stands, or that its own checks refuse, fails after the clearing as on a blank twin: -reset refuses it before it
/// clears, with the twin's error and text. Where an earlier statement would be sent first, whether the later ones are
/// offered turns on it, and that is left to the run; so a first set-up still lets the block lock the firmware.
TEST(EncryptionStatements, ResetRefusesBeforeClearingWhatTheControllerRefusesAsItStands)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string badArray = " / Array= A / Drive= 1I:1:99 / LogicalDrive= 1";
    const std::string setUp = "Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / AllowPlaintext= Yes / "
                              "EncryptionKeyManager= Local / ";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    json awaiting = json::parse(configured);
    awaiting["controllers"][0]["logicalDrives"][0]["encryption"]["awaitsKey"] = true;
    const std::string awaitingKey = awaiting.dump();
    CommandRunner express(factory);
    ASSERT_EQ(express.apply(script(configure + "AcceptEULA= Yes / ExpressLocalEncryption= Enable")).status, 0);
    const std::string oneButton = express.machine().dump();
    const ResetCase cases[] = {
        {factory, configure + "EncryptionLocalKeyCacheEnable= Yes" + newArray, 3051, {}},
        // The one-button mode keeps every other encryption statement away.
        {oneButton, configure + "Encryption= Disable" + newArray, 3051, {}},
        {oneButton, configure + "ControllerPassword= C0ntr0ller!pw" + newArray, 3051, {}},
        {oneButton,
         configure + "EncryptionRecoveryQuestion= Name of my first pet / EncryptionRecoveryAnswer= Rexington the dog" +
             newArray,
         3068,
         {}},
        {factory, automatic + "ControllerPasswordMode= Suspend", 3051, {}},
        {configured, configure + "FirmwareLock= Lock" + newArray, 3051, {}},
        {configured, configure + login + "EncryptionRescanKeys= Yes" + newArray, 3001, {0x14}},
        {configured, configure + login + "EncryptionRecoveryQuestion= Pet?" + newArray, 3068, {0x14}},
        {configured, configure + "ExpressLocalEncryption= Enable" + newArray, 3065, {}},
        {factory, configure + "ExpressLocalEncryption= Enable" + newArray, 3066, {}},
        {factory, configure + setUp + "EncryptionMasterKey= MasterKey-01" + newArray, 3066, {}},
        {factory, configure + "AcceptEULA= Yes / " + setUp + "EncryptionMasterKey= Key-0001" + newArray, 3104, {}},
        {factory,
         configure + "AcceptEULA= Yes / " + setUp + "EncryptionMasterKey= MasterKey-01 / FirmwareLock= Lock" + newArray,
         0,
         {}},
        // A later block for the controller finds what the earlier one has set up.
        {factory,
         configure + "AcceptEULA= Yes / " + setUp + "EncryptionMasterKey= MasterKey-01 / Controller= First / " +
             "FirmwareLock= Lock" + newArray,
         0,
         {}},
        // A later block finds the encryption as the earlier ones leave it: as it stands where they send nothing, and
        // set up after a set-up, where turning it off is no first set-up.
        {configured,
         configure + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / FirmwareLock= Lock",
         3051,
         {}},
        {factory,
         configure + "AcceptEULA= Yes / " + setUp + "EncryptionMasterKey= MasterKey-01 / Controller= First / " +
             "Encryption= Disable" + newArray,
         0,
         {}},
        // A new master key would orphan the volume that waits for its key, which the clearing removes.
        {awaitingKey, configure + login + "EncryptionMasterKey= MasterKey-02" + newArray, 0, {0x14}},
        // Part of a first set-up, and a key manager that the controller does not keep, are refused by the step itself.
        {factory, configure + "EncryptionMasterKey= MasterKey-01" + newArray, 3051, {}},
        // So is a first set-up after a return to the factory state that its own values fail, though the controller
        // as it stands refuses the return for the encrypted logical drive that the clearing removes.
        {configured,
         configure + "EncryptionClearConfig= MasterKey-01 / AcceptEULA= Yes / " + setUp +
             "EncryptionMasterKey= Key-0001" + newArray,
         3104,
         {}},
        {configured,
         configure + "EncryptionClearConfig= MasterKey-01 / " + setUp + "EncryptionMasterKey= MasterKey-02" + newArray,
         3066,
         {}},
        // The step judges the key manager before the login, which is then not sent.
        {configured, configure + login + "EncryptionKeyManager= Remote" + newArray, 3054, {}},
        // The login and what it lets the block do come before the arrays, whose refusal follows them.
        {configured, configure + login + "EncryptionRescanKeys= Yes" + badArray, 3001, {0x14}},
        {configured, configure + "EncryptionUser= Crypto / EncryptionPassword= Wrong-pw1" + badArray, 3049, {0x14}},
        {configured, configure + login + "AllowPlaintext= Yes" + badArray, 2829, {0x14}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// The run logs in to a later controller once the earlier ones are rebuilt, before it clears that one: so does a
/// refusal, whose report then comes from the login and what it lets the block do, as on the twin. A refusal of an
/// earlier controller comes before the run reaches the login, which is not made.
/// Slot 1 with a logical drive, and slot 2 set up for encryption, with an encrypted logical drive.
std::string serverWithALaterSetUp()
{
    json later = json::parse(setUpServer())["controllers"][0];
    later["slot"] = 2;
    return serverOf({controllerWith(R"({"logicalDrives": [{"number": 1, "dataDrives": [0]}]})"), later});
}

TEST(EncryptionStatements, ResetLogsInToALaterControllerWhereTheRunComesToIt)
{
    const std::string server = serverWithALaterSetUp();
    const std::string first =
        "Action= Configure / Method= Custom / Controller= Slot 1 / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string automatic = "Action= Configure / Method= Auto / Controller= Slot 1 / ";
    const std::string toLater = " / Controller= Slot 2 / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string wrongLogin = "EncryptionUser= Crypto / EncryptionPassword= Wrong-pw1 / ";
    const std::string badArray = " / Array= A / Drive= 1I:1:99 / LogicalDrive= 1";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const ResetCase cases[] = {
        {server, first + toLater + login + "EncryptionRescanKeys= Yes" + badArray, 3001, {0x14}},
        {server, first + toLater + wrongLogin + "AllowPlaintext= Yes" + badArray, 3049, {0x14}},
        {server, first + toLater + login + "AllowPlaintext= Yes" + badArray, 2829, {0x14}},
        {server, automatic + "Controller= Slot 2 / " + wrongLogin + "HbaMode= Yes", 3049, {0x14}},
        {server,
         "Action= Configure / Method= Custom / Controller= Slot 1" + badArray + " / Controller= Slot 2 / " +
             wrongLogin + "AllowPlaintext= Yes" + badArray,
         2829,
         {}},
        // Where the rest builds, what the later login lets its section do is judged before the first controller is
        // cleared, and the login is made then only where that refuses.
        {server, first + toLater + login + "EncryptionMasterKey= Short1" + newArray, 3104, {0x14}},
        {server, first + toLater + login + "EncryptionImportForeignMasterKey= MasterKey-02" + newArray, 3001, {0x14}},
        {server, first + toLater + login + "Encryption= Enable" + newArray, 3066, {0x14}},
        {server, first + toLater + login + "EncryptionKeyManager= Remote" + newArray, 3054, {}},
        {server, first + toLater + wrongLogin + "EncryptionMasterKey= Short1" + newArray, 3049, {0x14}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// The automatic configuration of -reset clears the first controller alone: a later one keeps its logical drives, and
/// what its login lets the block do is judged on those, as the run finds them. Here the rekey of its encrypted logical
/// drive is taken, and the HBA mode that follows refuses, as on a twin whose first controller alone is blank.
TEST(EncryptionStatements, ResetJudgesALaterControllerThatItKeepsAsItStandsAfterTheLogin)
{
    const std::string server = serverWithALaterSetUp();
    json blankFirst = json::parse(server);
    blankFirst["controllers"][0]["logicalDrives"] = json::array();
    const std::string statements = "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / "
                                   "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / "
                                   "EncryptionRekeyController= Yes / HbaMode= Yes";
    CommandRunner tool(server);
    const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
    const Outcome outcome = tool.apply(script(statements), {"-reset"});
    CommandRunner twin(blankFirst.dump());
    const Outcome onTwin = twin.apply(script(statements));

    ASSERT_THAT(onTwin.errorCodes(), ElementsAre(3002)) << onTwin;
    EXPECT_EQ(outcome.status, onTwin.status) << outcome;
    EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
    EXPECT_EQ(requests(outcome), std::vector<unsigned>{0x14}) << outcome;
    EXPECT_EQ(outcome.writes().size(), 1U) << outcome;
    EXPECT_EQ(logicalDriveCounts(tool.machine()), before);
}

/// A logical drive's EncryptionVolatileKeys= goes to the logical drive once it is made, which takes the controller's
/// encryption unless it is plaintext; where the block's encryption step sends nothing, the controller is as it stands,
/// so -reset refuses before it clears what the run would then refuse, with the twin's error and text. Where the block
/// logs in or sets encryption up first, what the logical drive finds turns on that, and only the refusals for
/// encryption being off and for a plaintext logical drive are judged; the rest is left to the run.
TEST(EncryptionStatements, ResetJudgesTheVolatileKeysOfALogicalDriveAsTheControllerWillMakeIt)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string volatileKeys = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / EncryptionVolatileKeys= Yes";
    const std::string plaintext = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / PlainText= Yes";
    const std::string wrongLogin = "EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1 / ";
    const std::string setUp =
        "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
        "AllowPlaintext= Yes / EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01 / ";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    json disabled = json::parse(configured);
    disabled["controllers"][0]["encryption"]["enabled"] = false;
    const std::string notEncrypting = disabled.dump();
    const ResetCase cases[] = {
        {factory, configure + volatileKeys, 3001, {}},
        {notEncrypting, configure + volatileKeys, 3001, {}},
        {configured, configure + volatileKeys, 3001, {}},
        {configured, configure + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / EncryptionVolatileKeys= No", 3001, {}},
        // Refused on the second logical drive of the array, after the first is judged to build.
        {notEncrypting,
         configure + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Size= 100 / LogicalDrive= 2 / " +
             "EncryptionVolatileKeys= Yes",
         3001,
         {}},
        // Where the block turns encryption off, or leaves it off, the logical drive is refused whatever else it does;
        // after the block's login, which comes first.
        {notEncrypting, configure + login + volatileKeys, 3001, {0x14}},
        {notEncrypting, configure + wrongLogin + volatileKeys, 3049, {0x14}},
        {configured, configure + login + "Encryption= Disable / " + volatileKeys, 3001, {0x14}},
        {configured,
         configure + login + "EncryptionCryptoPasswordSet= N3w!Passw0rd / Encryption= Disable / " + volatileKeys,
         3001,
         {0x14}},
        // A plaintext logical drive takes no volatile keys, whoever is logged in.
        {configured, configure + login + plaintext + " / EncryptionVolatileKeys= Yes", 3001, {0x14}},
        {configured, configure + login + volatileKeys, 0, {}},
        {factory, configure + setUp + volatileKeys, 0, {}},
        // A later block finds the controller as the earlier one's set-up leaves it, not as it stands.
        {factory,
         configure + setUp + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / Array= B / " +
             "Drive= 1I:1:1 / LogicalDrive= 2 / EncryptionVolatileKeys= Yes",
         0,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// A logical drive's EncryptionVolatileKeyAction= acts on keys that its EncryptionVolatileKeys= has made volatile, and
/// on a key server: a new logical drive's keys last unless the section makes them volatile, whatever the blocks have
/// sent, and where the block's encryption step sends nothing the controller's key manager is as it stands. -reset
/// refuses before it clears what the run would then refuse, with the twin's error and text.
TEST(EncryptionStatements, ResetJudgesTheVolatileKeyActionOfALogicalDriveAsTheControllerWillMakeIt)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newDrive = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / ";
    const std::string configured = setUpServer();
    const std::string keyServer = setUpServer(R"("standalone": false)");
    const ResetCase cases[] = {
        {configured, configure + newDrive + "EncryptionVolatileKeyAction= Backup", 3001, {}},
        {configured, configure + login + newDrive + "EncryptionVolatileKeyAction= Backup", 3001, {0x14}},
        {configured,
         configure + login + newDrive + "EncryptionVolatileKeys= No / EncryptionVolatileKeyAction= Remove",
         3001,
         {0x14}},
        {configured,
         configure + login + newDrive + "PlainText= Yes / EncryptionVolatileKeyAction= Backup",
         3001,
         {0x14}},
        {keyServer, configure + login + newDrive + "EncryptionVolatileKeyAction= Backup", 3001, {0x14}},
        // The local key manager refuses the action, as the controller stands where nothing is sent.
        {configured,
         configure + newDrive + "EncryptionVolatileKeys= Yes / EncryptionVolatileKeyAction= Backup",
         3001,
         {}},
        {keyServer,
         configure + login + newDrive + "EncryptionVolatileKeys= Yes / EncryptionVolatileKeyAction= Backup",
         0,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// A logical drive's encryption statements find the controller as the encryption steps of the blocks before leave it,
/// and not as it stands: a login that one block makes lets a later block's volatile keys through to the key manager's
/// rule, and an express set-up leaves the controller encrypting, in a mode that takes neither volatile keys nor a
/// plaintext logical drive. -reset refuses before it clears what the run would then refuse, with the twin's error and
/// text, and builds what the twin builds. A refusal that turns on the rights of the role that is logged in is the
/// controller's to tell.
TEST(EncryptionStatements, ResetJudgesALogicalDrivesEncryptionAsTheEarlierBlocksLeaveTheController)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string first = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / ";
    const std::string second = "Array= B / Drive= 1I:1:1 / LogicalDrive= 2 / ";
    const std::string backup = "EncryptionVolatileKeys= Yes / EncryptionVolatileKeyAction= Backup";
    const std::string express = "AcceptEULA= Yes / ExpressLocalEncryption= Enable / ";
    const std::string configured = setUpServer();
    const std::string keyServer = setUpServer(R"("standalone": false)");
    const std::string factory = factoryServer();
    const ResetCase cases[] = {
        // The local key manager keeps no backup of volatile keys, after a login in the block or in an earlier one.
        {configured, configure + login + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / " + backup, 3001, {0x14}},
        {configured, configure + login + first + second + backup, 3001, {0x14}},
        {configured, configure + login + first + login + second + backup, 3050, {0x14}},
        {keyServer, configure + login + first + second + backup, 0, {}},
        // Express mode refuses volatile keys and plaintext logical drives, in the block that sets it up or later.
        {factory,
         configure + express + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / EncryptionVolatileKeys= Yes",
         3001,
         {}},
        {factory, configure + express + first + second + "EncryptionVolatileKeys= No", 3001, {}},
        {factory, configure + express + first + second + "PlainText= Yes", 3061, {}},
        {factory, configure + express + first + second + "PlainText= No", 3061, {}},
        {factory, configure + express + first + second + "Size= 100", 0, {}},
        // Nor does an encrypting controller change its HBA mode; the run goes on after that failure.
        {factory, configure + express + "HbaMode= No / Array= A / Drive= 1I:1:3 / LogicalDrive= 1", 3002, {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// A login stands from the block that makes it, or from a first set-up, until a return to the factory state or an
/// express set-up ends it, and the controller takes no other login meanwhile, nor any in express mode: -reset refuses
/// before it clears a later block's login that the run would then refuse (3050), with the twin's error and text.
TEST(EncryptionStatements, ResetRefusesBeforeClearingALoginWhileAnEarlierBlocksLoginStands)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string first = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / ";
    const std::string second = "Array= B / Drive= 1I:1:1 / LogicalDrive= 2";
    const std::string setUp =
        "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
        "AllowPlaintext= Yes / EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01 / ";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    const ResetCase cases[] = {
        {configured, configure + login + first + login + second, 3050, {0x14}},
        {configured, configure + login + "Controller= First / " + login + first + second, 3050, {0x14}},
        {configured,
         configure + login + "EncryptionCryptoPasswordSet= N3w!Passw0rd / " + first +
             "EncryptionUser= Crypto / EncryptionPassword= N3w!Passw0rd / " + second,
         3050,
         {0x14}},
        {factory, configure + setUp + first + login + second, 3050, {}},
        // An express set-up logs out, and leaves the controller in a mode that takes no login.
        {factory, configure + "AcceptEULA= Yes / ExpressLocalEncryption= Enable / " + first + login + second, 3050, {}},
        // Without a password the login fails before the controller is asked.
        {configured, configure + login + first + "EncryptionUser= Crypto / " + second, 3049, {0x14}},
        // The step judges the key manager that the block names before its login, which is then not sent.
        {configured, configure + login + first + login + "EncryptionKeyManager= Remote / " + second, 3054, {0x14}},
        {configured,
         configure + "EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1 / EncryptionKeyManager= Remote / " +
             first + second,
         3054,
         {}},
        {configured, configure + login + first + second, 0, {}},
        {factory, configure + setUp + first + second, 0, {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// A later block's encryption step finds the logical drives that the earlier blocks make, each encrypted unless it is
/// plaintext, and each with its key: encryption cannot be turned off while an encrypted one is online, nor returned to
/// the factory state, a rekey needs one and a login, and a master key import needs one that waits for its key. -reset
/// refuses before it clears what the run would then refuse, with the twin's error and text, and builds what the twin
/// builds.
TEST(EncryptionStatements, ResetJudgesALaterBlocksEncryptionOnTheLogicalDrivesThatTheEarlierOnesMake)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string first = login + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / ";
    const std::string plaintext = first + "PlainText= Yes / ";
    const std::string second = " / Array= B / Drive= 1I:1:1 / LogicalDrive= 2";
    const std::string configured = setUpServer();
    const std::string factory = factoryServer();
    const std::string express = "AcceptEULA= Yes / ExpressLocalEncryption= Enable / Array= A / Drive= 1I:1:3 / "
                                "LogicalDrive= 1 / ";
    const ResetCase cases[] = {
        {configured, configure + first + "Controller= First / Encryption= Disable" + second, 3065, {0x14}},
        {configured,
         configure + plaintext + "Controller= First / EncryptionRekeyController= Yes" + second,
         3051,
         {0x14}},
        {configured,
         configure + first + "Controller= First / EncryptionImportForeignMasterKey= MasterKey-02" + second,
         3001,
         {0x14}},
        {configured, configure + plaintext + "Controller= First / Encryption= Disable" + second, 0, {}},
        // A rekey of the encrypted one needs a login.
        {configured,
         configure + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / EncryptionRekeyController= Yes" +
             second,
         3062,
         {}},
        // A return to the factory state destroys the keys of an encrypted logical drive, and needs a crypto officer.
        {configured, configure + first + "Controller= First / EncryptionClearConfig= Yes" + second, 3051, {0x14}},
        {configured, configure + plaintext + "Controller= First / EncryptionClearConfig= Yes" + second, 0, {}},
        {factory, configure + "EncryptionClearConfig= Yes / Array= A / Drive= 1I:1:3 / LogicalDrive= 1", 3051, {}},
        // After an express set-up every logical drive is encrypted, and express mode refuses a rekey.
        {factory, configure + express + "Controller= First / EncryptionClearConfig= Yes" + second, 3051, {}},
        {factory, configure + express + "Controller= First / EncryptionRekeyController= Yes" + second, 3051, {}},
        {factory, configure + express + "Controller= First" + second, 0, {}},
        // A later clearing takes the encrypted logical drive away first.
        {configured,
         configure + first + "Controller= First / ClearConfigurationWithDataLoss= Yes / Encryption= Disable / " +
             "Array= A / Drive= 1I:1:1 / LogicalDrive= 1",
         0,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// An automatic -reset clears the first controller only, and a later one keeps its logical drives and its encryption
/// as they stand: where the run would then fail there, after the first controller is cleared and rebuilt, -reset
/// refuses before it clears, with the error and text that the same script gives where the first controller is blank.
/// Slot 2 has encryption set up.
TEST(EncryptionStatements, AnAutomaticResetJudgesALaterControllersEncryptionAsItStands)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    json encrypting = json::parse(setUpServer())["controllers"][0];
    encrypting["slot"] = 2;
    const json first = controllerWith(R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1],
                                                             "sizeMiB": 1024}]})");
    const struct {
        std::string statements;
        int error;
        std::vector<unsigned> sent = {};
    } cases[] = {
        {"FirmwareLock= Lock", 3051},
        {"EncryptionLocalKeyCacheEnable= Yes", 3051},
        {"ExpressLocalEncryption= Enable", 3065},
        {login + "FirmwareLock= Lock", 0},
        // What turns on the logical drives that it keeps: a rekey needs a login, a key import a logical drive that
        // waits for its key, and the return to the factory state and turning encryption off one that is not encrypted.
        {"EncryptionRekeyController= Yes", 3062},
        {login + "EncryptionImportForeignMasterKey= MasterKey-02", 3001, {0x14}},
        {"EncryptionClearConfig= Yes", 3051},
        {login + "Encryption= Disable", 3065, {0x14}},
        {login + "EncryptionRekeyController= Yes", 0},
    };
    for (const auto& [statements, error, sent] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverOf({first, encrypting}));
        const Outcome outcome = tool.apply(script(automatic + statements), {"-reset"});
        const Outcome onTwin =
            CommandRunner(serverOf({controllerWith(), encrypting})).apply(script(automatic + statements));
        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_EQ(onTwin.status, statusOf(error)) << onTwin;
        if (error == 0)
            continue;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_EQ(requests(outcome), sent) << outcome;
        EXPECT_EQ(outcome.writes().size(), sent.size()) << outcome;
        EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), 1U);
    }
}

/// A foreign master key import on a later controller that an automatic -reset keeps leaves its mode and its master key
/// as they were, so what follows in its block is judged on them: a key cache, which the local key manager refuses,
/// fails after the first controller would be cleared, and -reset refuses it before. Slot 2 has a volume that waits for
/// its key.
TEST(EncryptionStatements, AnAutomaticResetJudgesWhatFollowsAKeyImportOnALaterController)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / ";
    const std::string import =
        "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / EncryptionImportForeignMasterKey= MasterKey-02 / ";
    json waiting = json::parse(setUpServer())["controllers"][0];
    waiting["slot"] = 2;
    waiting["logicalDrives"][0]["encryption"]["awaitsKey"] = true;
    const json first = controllerWith(R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1],
                                                             "sizeMiB": 1024}]})");
    const struct {
        std::string statements;
        int error;
    } cases[] = {
        {import + "EncryptionLocalKeyCacheEnable= Yes", 3051},
        {import + "FirmwareLock= Lock", 0},
    };
    for (const auto& [statements, error] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverOf({first, waiting}));
        const Outcome outcome = tool.apply(script(automatic + statements), {"-reset"});
        const Outcome onTwin =
            CommandRunner(serverOf({controllerWith(), waiting})).apply(script(automatic + statements));
        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_EQ(onTwin.status, statusOf(error)) << onTwin;
        if (error == 0)
            continue;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_EQ(requests(outcome), std::vector<unsigned>{0x14}) << outcome;
        EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), 1U);
    }
}

/// A later controller that waits for its boot password refuses the automatic configuration as it stands, but its block
/// may unlock it first: by the password, or by a return to the factory state that the controller takes. An automatic
/// -reset then builds as the twin does; where nothing unlocks it, it refuses before it clears.
TEST(EncryptionStatements, AnAutomaticResetBuildsALaterControllerThatItsBlockUnlocks)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    json locked = json::parse(setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)"))["controllers"][0];
    locked["slot"] = 2;
    const json first = controllerWith(R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1],
                                                             "sizeMiB": 1024}]})");
    const struct {
        std::string statements;
        Arguments options;
        int error;
    } cases[] = {
        {"ControllerPasswordUnlock= B00t!pass1", {}, 0},
        {login + "EncryptionClearConfig= MasterKey-01", {"-offline"}, 0},
        {login + "FirmwareLock= Lock", {}, 3009},
    };
    for (const auto& [statements, options, error] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(serverOf({first, locked}));
        Arguments withReset = options;
        withReset.emplace_back("-reset");
        const Outcome outcome = tool.apply(script(automatic + statements), withReset);
        const Outcome onTwin =
            CommandRunner(serverOf({controllerWith(), locked})).apply(script(automatic + statements), options);
        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_EQ(onTwin.status, statusOf(error)) << onTwin;
        if (error == 0) {
            EXPECT_FALSE(tool.machine()["controllers"][1].value("encryption", json::object()).value("locked", false));
            continue;
        }
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_EQ(tool.machine()["controllers"][0]["logicalDrives"].size(), 1U); // not cleared
    }
}

/// The password, suspend and encryption-mode statements ask the rights of the role that is logged in before the lock
/// for want of the boot password: where the run makes that login after the clearing, in a later block or for a later
/// controller, -reset still finds the lock before it clears, with the twin's error.
TEST(EncryptionStatements, ResetFindsTheLockBehindTheRightsOfALaterLogin)
{
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    json second = json::parse(locked)["controllers"][0];
    second["slot"] = 2;
    const std::string twoLocked = serverOf({json::parse(locked)["controllers"][0], second});
    const std::string laterBlock =
        "Action= Configure / Method= Custom / Controller= First / " + login + "Controller= First / ";
    const std::string laterController =
        "Action= Configure / Method= Custom / Controller= Slot 1 / Controller= Slot 2 / " + login;
    const ResetCase cases[] = {
        {locked, laterBlock + "ControllerPasswordMode= Suspend", 3051, {0x14}},
        {locked, laterBlock + "Encryption= Disable", 3051, {0x14}},
        {twoLocked, laterController + "ControllerPasswordMode= Suspend", 3051, {0x14}},
        {twoLocked, laterController + "ControllerPassword= B00t!pass2", 3051, {0x14}},
    };
    expectEachResetAsOnTheTwin(cases);

    // Where the role table cannot be read, nothing tells that the statement comes to the lock: nothing is cleared.
    const std::string suspend = script(laterBlock + "ControllerPasswordMode= Suspend");
    CommandRunner clean(locked);
    const Outcome refused = clean.apply(suspend, {"-reset"});
    const auto roleTableRead = std::ranges::find_if(refused.commands, [](const LoggedCommand& command) {
        return !command.isWrite && command.line.find("cdb=2600000000021E") != std::string::npos;
    });
    ASSERT_NE(roleTableRead, refused.commands.end()) << refused;
    CommandRunner unread(locked);
    const Outcome outcome = unread.failingCommand(roleTableRead->number).apply(suspend, {"-reset"});
    EXPECT_NE(outcome.status, 0) << outcome;
    EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
    EXPECT_EQ(logicalDriveCounts(unread.machine()), logicalDriveCounts(clean.machine())) << outcome;
}

/// The automatic configuration refuses a controller that waits for its boot password, and what tells the lock is its
/// boot password status: where a reading of the encryption pages fails, before the run or after the login that the
/// trial makes, -reset refuses as the clean run does or as a failed read, and clears nothing.
TEST(EncryptionStatements, AnAutomaticResetClearsNothingWhereALockedControllersEncryptionReadFails)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    for (const std::string& statements : {automatic + login, automatic + login + "Controller= First / "}) {
        SCOPED_TRACE(statements);
        CommandRunner clean(locked);
        const Outcome refused = clean.apply(script(statements), {"-reset"});
        ASSERT_THAT(refused.errorCodes(), ElementsAre(3009)) << refused;
        for (const LoggedCommand& read : refused.commands) {
            if (read.isWrite || read.opcode != kEncryption)
                continue;
            CommandRunner tool(locked);
            const Outcome outcome = tool.failingCommand(read.number).apply(script(statements), {"-reset"});
            EXPECT_NE(outcome.status, 0) << "command " << read.number << " failed: " << outcome;
            EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << "command " << read.number << " failed";
            EXPECT_EQ(logicalDriveCounts(tool.machine()), logicalDriveCounts(clean.machine()))
                << "command " << read.number << " failed";
        }
    }
}

/// An automatic -reset meets each controller as the blocks before leave it: the automatic configuration of one that
/// waits for its boot password is refused before the clear, unless the steps before it remove the password; the
/// logical drives that it makes, on the controller that it clears or on one that it keeps, are encrypted as the
/// controller was, for what a later block turns off, returns or rekeys; and a
/// return to the factory state on another controller ends the login that a later block would act under.
TEST(EncryptionStatements, AnAutomaticResetMeetsEachControllerAsTheEarlierStepsLeaveIt)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string removed = automatic + login + "ControllerPasswordMode= Remove / Controller= First / ";
    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    json kept = json::parse(setUpServer())["controllers"][0];
    json returned = kept;
    returned["slot"] = 2;
    returned["logicalDrives"] = json::array();
    const std::string two = serverOf({kept, returned});
    const std::string returnFirst = "Action= Configure / Method= Auto / Controller= Slot 1 / " + login +
                                    "Controller= Slot 2 / EncryptionClearConfig= Yes / Controller= Slot 1 / ";
    // Slot 2, which is kept, holds a plaintext logical drive and gains an encrypted one of its free drive.
    json gaining = kept;
    gaining["slot"] = 2;
    gaining["logicalDrives"].erase(0);
    const std::string gains = serverOf({kept, gaining});
    const std::string gainSecond = "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / " +
                                   login + "Controller= Slot 2 / ";
    const ResetCase cases[] = {
        {locked, automatic, 3009, {}},
        {locked, automatic + login, 3009, {0x14}},
        {locked, automatic + login + "Controller= First / ", 3009, {0x14}},
        {locked, removed, 0, {}},
        {locked, removed + "Encryption= Disable", 3065, {0x14}},
        {locked, removed + "EncryptionClearConfig= Yes", 3051, {0x14}},
        {two, returnFirst + "EncryptionRekeyController= Yes", 3062, {0x14}},
        {gains, gainSecond + "Encryption= Disable", 3065, {0x14}},
        {gains, gainSecond + "EncryptionClearConfig= Yes", 3051, {0x14}},
        // What the kept controller gains is as the block before leaves its encryption: encrypted, so a rekey finds
        // it, or plaintext once the block has turned encryption off, so a return to the factory state is taken.
        {gains, gainSecond + "EncryptionRekeyController= Yes", 0, {}},
        {gains,
         "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / " + login +
             "Encryption= Disable / Controller= Slot 2 / EncryptionClearConfig= Yes",
         0,
         {}},
        {gains,
         "Action= Configure / Method= Auto / Controller= Slot 1 / Controller= Slot 2 / Controller= Slot 2 / "
         "EncryptionRekeyController= Yes",
         3062,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);

    // A rekey that follows builds as on the twin, which warns that a configure does not rekey in advance.
    const std::pair<const std::string&, std::string> rekeys[] = {
        {locked, removed + "EncryptionRekeyController= Yes"},
        {two, returnFirst + login + "EncryptionRekeyController= Yes"},
    };
    for (const auto& [server, statements] : rekeys) {
        SCOPED_TRACE(statements);
        json blank = json::parse(server);
        for (json& controller : blank["controllers"])
            controller["logicalDrives"] = json::array();
        CommandRunner tool(server);
        CommandRunner twin(blank.dump());
        const Outcome outcome = tool.apply(script(statements), {"-reset"});
        const Outcome onTwin = twin.apply(script(statements));
        EXPECT_EQ(outcome.status, 0) << outcome;
        EXPECT_EQ(outcome.errors, onTwin.errors);
        EXPECT_EQ(requests(outcome), requests(onTwin)) << outcome;
        EXPECT_EQ(logicalDriveShapes(tool), logicalDriveShapes(twin));
    }
}

/// Past a statement that would be sent, in its block or an earlier one, what the later ones find turns on it, but what
/// they check of their own values holds whatever it did: where the run would fail there after the clearing, -reset
/// refuses before it.
TEST(EncryptionStatements, ResetJudgesTheValuesOfWhatFollowsAStatementThatWouldBeSent)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string setUp =
        "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
        "AllowPlaintext= Yes / EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01 / ";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    const std::string newPassword = "EncryptionCryptoPasswordSet= N3w!Passw0rd / ";
    const ResetCase cases[] = {
        {configured, configure + login + newPassword + "EncryptionMasterKey= Short1" + newArray, 3104, {0x14}},
        {factory, configure + setUp + "EncryptionRecoveryQuestion= Pet?" + newArray, 3068, {}},
        {configured, configure + login + newPassword + "EncryptionMasterKey= MasterKey-02" + newArray, 0, {}},
        // A later block after one that would send.
        {configured,
         configure + login + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / " +
             "EncryptionMasterKey= Short1",
         3104,
         {0x14}},
        {factory,
         configure + setUp + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / " +
             "EncryptionRecoveryQuestion= Pet?",
         3068,
         {}},
        // The key manager that the earlier block's set-up chose, which the tree does not show yet.
        {factory,
         configure + setUp + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / " +
             "EncryptionKeyManager= Local / Array= B / Drive= 1I:1:1 / LogicalDrive= 2",
         0,
         {}},
        // The other key manager, after the set-up that chose one or a login that keeps the controller's own.
        {factory,
         configure + setUp + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / " +
             "EncryptionKeyManager= Remote / Array= B / Drive= 1I:1:1 / LogicalDrive= 2",
         3054,
         {}},
        {factory,
         configure +
             "AcceptEULA= Yes / ExpressLocalEncryption= Enable / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / " +
             "Controller= First / EncryptionKeyManager= Remote / Array= B / Drive= 1I:1:1 / LogicalDrive= 2",
         3054,
         {}},
        {configured,
         configure + login + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / " +
             "EncryptionKeyManager= Remote / Array= B / Drive= 1I:1:1 / LogicalDrive= 2",
         3054,
         {0x14}},
        {configured,
         configure + login + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= First / " +
             "EncryptionKeyManager= Local / Array= B / Drive= 1I:1:1 / LogicalDrive= 2",
         0,
         {}},
        {factory,
         configure + setUp +
             "EncryptionRecoveryQuestion= Name of my first pet / EncryptionRecoveryAnswer= Rexington the first dog" +
             newArray,
         0,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// What follows a statement that would be sent, in its block or a later one, is judged on the controller as that
/// statement leaves it, by the rules of the operations themselves: a disabled encryption refuses a boot password, a
/// one-button set-up refuses a login, a key manager refuses what belongs to the other one after a boot password, a
/// first set-up that allows no plaintext refuses a plaintext logical drive, and a statement whose operation refuses
/// its values before it asks the controller fails as on the twin. Where the state so left offers what follows,
/// -reset builds as the twin does.
TEST(EncryptionStatements, ResetJudgesWhatFollowsAStatementThatWouldBeSentOnTheStateItLeaves)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string setUp = "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                              "AllowPlaintext= Yes / EncryptionMasterKey= MasterKey-01 / EncryptionKeyManager= ";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    const std::string unreachable = factoryServer(R"({"keyManagerConnection": 3})");
    const std::string later = "Controller= First / ";
    const std::string laterArray = " / Array= B / Drive= 1I:1:1 / LogicalDrive= 2";
    const std::string remote = setUpServer(R"("standalone": false, "remoteKey": "MasterKey-01")");
    const std::string plaintext = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / PlainText= Yes";
    const std::string keptPlain = "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                                  "EncryptionKeyManager= Local / EncryptionMasterKey= MasterKey-01 / AllowPlaintext= ";
    const ResetCase cases[] = {
        // A boot password and a firmware lock leave the key manager as it was, and the key cache as well.
        {configured,
         configure + login + "ControllerPassword= C0ntr0ller!pw / EncryptionRescanKeys= Yes" + newArray,
         3001,
         {0x14}},
        {remote,
         configure + login + "ControllerPassword= C0ntr0ller!pw / EncryptionKeyManagerAuthentication= Yes" + newArray,
         3001,
         {0x14}},
        {configured, configure + login + "ControllerPassword= C0ntr0ller!pw / FirmwareLock= Lock" + newArray, 0, {}},
        {configured,
         configure + login + "FirmwareLock= Lock / EncryptionLocalKeyCacheEnable= Yes" + newArray,
         3051,
         {0x14}},
        // A first set-up leaves plaintext logical drives allowed as it says.
        {factory, configure + keptPlain + "No" + plaintext, 3061, {}},
        {factory, configure + keptPlain + "Yes" + plaintext, 0, {}},
        // A later block for the same controller changes what the set-up allowed.
        {factory, configure + keptPlain + "No / Controller= First / AllowPlaintext= Yes" + plaintext, 0, {}},
        {factory, configure + keptPlain + "Yes / Controller= First / AllowPlaintext= No" + plaintext, 3061, {}},
        {configured,
         configure + login + "Encryption= Disable / ControllerPassword= C0ntr0ller!pw" + newArray,
         3051,
         {0x14}},
        {factory,
         configure + "AcceptEULA= Yes / ExpressLocalEncryption= Enable / " + login + "AllowPlaintext= No" + newArray,
         3050,
         {}},
        {factory,
         configure + setUp + "Local / EncryptionRecoveryQuestion= Pet? / EncryptionRecoveryAnswer= Rex" + newArray,
         3068,
         {}},
        {unreachable, configure + setUp + "Remote" + newArray, 3065, {}},
        {factory,
         configure + setUp + "Local / EncryptionUserPasswordSet= Us3r!Passw0rd / ControllerPassword= C0ntr0ller!pw" +
             newArray,
         0,
         {}},
        {configured,
         configure + login +
             "EncryptionCryptoPasswordSet= N3w!Passw0rd / EncryptionRecoveryQuestion= "
             "Name of my first pet / EncryptionRecoveryAnswer= Rexington the first dog" +
             newArray,
         0,
         {}},
        // A later block finds the controller as the earlier blocks' statements leave it: a login, encryption turned
        // off, an express set-up.
        {configured,
         configure + login + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / " + later + "EncryptionRescanKeys= Yes" +
             laterArray,
         3001,
         {0x14}},
        {configured,
         configure + login + "Encryption= Disable / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / " + later +
             "ControllerPassword= C0ntr0ller!pw" + laterArray,
         3051,
         {0x14}},
        {factory,
         configure +
             "AcceptEULA= Yes / ExpressLocalEncryption= Enable / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / " +
             later + "EncryptionMasterKey= MasterKey-03" + laterArray,
         3051,
         {}},
        {configured,
         configure + login + "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / " + later +
             "ControllerPassword= C0ntr0ller!pw / EncryptionUserPasswordSet= Us3r!Passw0rd" + laterArray,
         0,
         {}},
        // Through a block between that changes nothing of it.
        {factory,
         configure + setUp + "Local / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / " + later +
             "EncryptionKeyManager= Local" + laterArray + " / " + later +
             "EncryptionRescanKeys= Yes / Array= C / Drive= 1I:1:2 / LogicalDrive= 3",
         3001,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// The clearing of -reset leaves the controller's master keys as they are, and a reading tells which way of key
/// management holds one. The mode word turns encryption on only in a way that holds its key, and the block sends it
/// before a master key of its own: -reset refuses before it clears where the mode would encrypt without one, and
/// builds where the key is there, or where the mode leaves encryption off.
TEST(EncryptionStatements, ResetRefusesBeforeClearingAModeThatWouldEncryptWithoutItsMasterKey)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string enable = "AcceptEULA= Yes / Encryption= Enable";
    const std::string remoteWithoutKey = setUpServer(R"("standalone": false, "enabled": false)");
    const std::string localWithoutKey = setUpServer(R"("enabled": false, "localKey": null)");
    const std::string remoteWithKey = setUpServer(R"("standalone": false, "enabled": false, "remoteKey": "Remote-01")");
    const ResetCase cases[] = {
        {remoteWithoutKey, configure + login + enable + newArray, 3065, {0x14}},
        {remoteWithoutKey, configure + login + enable + " / EncryptionMasterKey= Remote-02" + newArray, 3065, {0x14}},
        {localWithoutKey, configure + login + enable + newArray, 3065, {0x14}},
        // A later block that turns it on finds the mode of the earlier one.
        {remoteWithoutKey,
         configure + login + "AllowPlaintext= No / Controller= First / " + enable + newArray,
         3065,
         {0x14}},
        {remoteWithoutKey, configure + login + "AllowPlaintext= No" + newArray, 0, {}},
        {remoteWithKey, configure + login + enable + newArray, 0, {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// A remote master key is taken only once the key manager has delivered it, and the controller tells that only after
/// the key is sent. Where it had not retrieved its keys when it was read (a retrieval under way, one that failed, or a
/// replacement of the key under way), -reset refuses before it clears a master key, and a set-up after a return to the
/// factory state, with the statement's error and that reason, and sends no more than the login; also where the
/// logical drives that the clearing removes, which wait for their key, keep the master key from being judged as the
/// controller stands. Where the key manager had delivered, -reset builds as the twin does.
TEST(EncryptionStatements, ResetRefusesBeforeClearingARemoteMasterKeyWhileTheKeysAreOnTheirWay)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string newKey = login + "EncryptionMasterKey= MasterKey-02" + newArray;
    const std::string setUpAgain = login +
                                   "EncryptionClearConfig= Yes / AcceptEULA= Yes / Encryption= Enable / "
                                   "EncryptionCryptoPasswordSet= Off1cer!pw / AllowPlaintext= Yes / "
                                   "EncryptionKeyManager= Remote / EncryptionMasterKey= MasterKey-02" +
                                   newArray;
    const std::string remote = R"("standalone": false, "localKey": null, "remoteKey": "MasterKey-01", )";
    const auto server = [&](const std::string& keyStatus, bool awaitsKey = false) {
        json machine = json::parse(setUpServer((remote + R"("keyStatus": )" + keyStatus).c_str()));
        machine["controllers"][0]["logicalDrives"][0]["encryption"]["awaitsKey"] = awaitsKey;
        return machine.dump();
    };
    const struct {
        std::string server;
        std::string statements;
        int error;
        std::vector<unsigned> sent;
    } refused[] = {
        {server(R"([{"key": 2}])"), newKey, 3055, {0x14}},
        {server(R"([{"key": 4}])"), newKey, 3055, {0x14}},
        {server(R"([{"key": 3, "controllerKey": 3, "replacement": 2}])"), newKey, 3055, {0x14}},
        {server(R"([{"key": 2}])", true), newKey, 3055, {0x14}},
        // The return to the factory state comes before the login, which is then not made before the clearing.
        {server(R"([{"key": 2}])"), setUpAgain, 3065, {}},
    };
    for (const auto& [machine, statements, error, sent] : refused) {
        SCOPED_TRACE(machine + "\n" + statements);
        CommandRunner tool(machine);
        const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
        const Outcome outcome = tool.apply(script(configure + statements), {"-reset"});
        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(error)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("KEY RETRIEVAL INCOMPLETE")) << outcome;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_EQ(requests(outcome), sent) << outcome;
        EXPECT_EQ(outcome.writes().size(), sent.size()) << outcome;
        EXPECT_EQ(logicalDriveCounts(tool.machine()), before);
    }
    const std::string delivered = server("[]");
    const std::string controllerKeyOnItsWay = server(R"([{"key": 3, "controllerKey": 2}])");
    const ResetCase built[] = {
        {delivered, configure + newKey, 0, {}},
        {controllerKeyOnItsWay, configure + newKey, 0, {}},
        {delivered, configure + setUpAgain, 0, {}},
    };
    expectEachResetAsOnTheTwin(built);
}

/// The numbers of the reads of the controller's key state page that come before anything but a login is written; the
/// last is the reading that the run judges by.
std::vector<int> keyStateReadsBeforeChange(const Outcome& outcome)
{
    constexpr unsigned kKeyStatePage = 0x07;
    constexpr unsigned kVerifyPassword = 0x14;
    std::vector<int> numbers;
    for (const LoggedCommand& command : outcome.commands) {
        const std::size_t cdb = command.line.find("cdb=");
        const unsigned request =
            command.opcode == kEncryption && cdb != std::string::npos
                ? static_cast<unsigned>(std::stoul(command.line.substr(cdb + 4 + 4, 8), nullptr, 16))
                : 0;
        if (command.isWrite && request != kVerifyPassword)
            break;
        if (!command.isWrite && request == kKeyStatePage)
            numbers.push_back(command.number);
    }
    return numbers;
}

/// A key state that could not be read says nothing of the keys: -reset reads it once more, and where that fails too,
/// refuses a remote master key over it before it clears, as a failed read, whatever the key manager would have
/// delivered, and sends no more than the login.
TEST(EncryptionStatements, ResetRefusesARemoteMasterKeyWhereTheKeyStateCouldNotBeRead)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string newKey =
        "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / EncryptionMasterKey= MasterKey-02 / Array= A / "
        "Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string remote = R"("standalone": false, "localKey": null, "remoteKey": "MasterKey-01", )";
    // The key manager has delivered, and it has not.
    for (const char* keyStatus : {R"([])", R"([{"key": 2}])"}) {
        const std::string machine = setUpServer((remote + R"("keyStatus": )" + keyStatus).c_str());
        SCOPED_TRACE(keyStatus);
        CommandRunner tool(machine);
        const Outcome whole = tool.apply(script(configure + newKey), {"-reset"});
        const std::vector<int> keyStateReads = keyStateReadsBeforeChange(whole);
        ASSERT_FALSE(keyStateReads.empty());
        tool.setMachine(machine);
        const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
        const int last = keyStateReads.back();
        const Outcome once = tool.failingCommand(last).apply(script(configure + newKey), {"-reset"});
        EXPECT_EQ(once.errorCodes(), whole.errorCodes()) << once;
        const int again = sameCommandAfter(once, last);
        tool.setMachine(machine);
        const Outcome outcome = tool.failingCommands({last, again}).apply(script(configure + newKey), {"-reset"});
        EXPECT_EQ(outcome.status, statusOf(3002)) << outcome;
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read")) << outcome;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_EQ(requests(outcome), std::vector<unsigned>{0x14}) << outcome;
        EXPECT_EQ(logicalDriveCounts(tool.machine()), before);
    }
}

/// A later block's login comes after the clearing of -reset, and only the controller can tell whether it takes the
/// password: -reset has it verified before anything else is sent, and forgets it until the run comes to it. Where the
/// controller turns it down, or the block gives none, -reset refuses with the twin's error and keeps every logical
/// drive; where it takes it, the run builds as the twin does and sends what the twin sends, the login's verification
/// once: the run takes the verified login without asking again.
TEST(EncryptionStatements, ResetVerifiesALaterBlocksLoginBeforeItClears)
{
    const std::string configured = setUpServer();
    const std::string first = "Action= Configure / Method= Custom / Controller= First / Array= A / Drive= 1I:1:3 / "
                              "LogicalDrive= 1 / Controller= First / ";
    const ResetCase cases[] = {
        {configured,
         first + "EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1 / AllowPlaintext= Yes",
         3049,
         {0x14}},
        {configured,
         first + "EncryptionUser= User / EncryptionPassword= Wr0ng!pw1 / AllowPlaintext= Yes",
         3049,
         {0x14}},
        {configured, first + "EncryptionUser= Crypto / AllowPlaintext= Yes", 3049, {}},
    };
    expectEachResetAsOnTheTwin(cases);

    const std::string statements =
        first + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / AllowPlaintext= No";
    json blank = json::parse(configured);
    blank["controllers"][0]["logicalDrives"] = json::array();
    CommandRunner tool(configured);
    const Outcome outcome = tool.apply(script(statements), {"-reset"});
    CommandRunner twin(blank.dump());
    const Outcome onTwin = twin.apply(script(statements));
    ASSERT_TRUE(onTwin.isClean()) << onTwin;
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_EQ(requests(outcome), requests(onTwin)) << outcome;
    EXPECT_EQ(logicalDriveShapes(tool), logicalDriveShapes(twin));
    EXPECT_FALSE(tool.machine()["controllers"][0]["encryption"].value("mixedVolumes", false));
}

/// Where -reset clears more than one controller, each login after the first clearing comes after a clearing: the first
/// block of a later controller as well as a later block of one. -reset has them verified in the run's order, with the
/// logins that the run makes before, so that it is refused at the password that the run would be refused at first, and
/// the controllers count no attempt that the run would not make. Where it builds, the run takes each verified login
/// without asking again: each is sent once, as on the twin, the verifications first.
TEST(EncryptionStatements, ResetVerifiesTheLoginsAfterItsFirstClearingInTheRunsOrder)
{
    json first = json::parse(setUpServer())["controllers"][0];
    json second = first;
    second["slot"] = 2;
    const std::string bothSetUp = serverOf({first, second});
    const std::string laterSetUp = serverWithALaterSetUp();
    const std::string slot1 = "Action= Configure / Method= Custom / Controller= Slot 1 / ";
    const std::string slot2 = "Controller= Slot 2 / ";
    const std::string array = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / ";
    const std::string officer = "EncryptionUser= Crypto / EncryptionPassword= ";
    const std::string user = "EncryptionUser= User / EncryptionPassword= ";
    const std::string laterOnSlot2 = slot2 + array + slot2;
    const struct {
        const std::string& server;
        std::string statements;
        int error;
        std::vector<unsigned> verified;
    } cases[] = {
        {bothSetUp, slot1 + array + slot2 + user + "Wr0ng!pw2 / AllowPlaintext= Yes / " + array, 3049, {0x14}},
        {bothSetUp, slot1 + array + slot2 + officer + "Off1cer!pw / AllowPlaintext= Yes / " + array, 0, {0x14}},
        {laterSetUp,
         slot1 + array + slot2 + officer + "Wrong-pw1 / EncryptionMasterKey= MasterKey-03 / " + array,
         3049,
         {0x14}},
        {laterSetUp,
         slot1 + array + slot2 + officer + "Off1cer!pw / EncryptionMasterKey= MasterKey-03 / " + array,
         0,
         {0x14}},
        // The first controller's own login comes first, and its password is the one refused, as in the run.
        {bothSetUp,
         slot1 + officer + "Wr0ng!pw1 / AllowPlaintext= Yes / " + array + laterOnSlot2 + user +
             "Wr0ng!pw2 / AllowPlaintext= Yes",
         3049,
         {0x14}},
        {bothSetUp,
         slot1 + officer + "Off1cer!pw / AllowPlaintext= Yes / " + array + laterOnSlot2 + officer +
             "Off1cer!pw / AllowPlaintext= Yes",
         0,
         {0x14, 0x14}},
    };
    for (const auto& [server, statements, error, verified] : cases) {
        SCOPED_TRACE(statements);
        json blank = json::parse(server);
        for (json& controller : blank["controllers"])
            controller["logicalDrives"] = json::array();
        CommandRunner tool(server);
        const Outcome outcome = tool.apply(script(statements), {"-reset"});
        CommandRunner twin(blank.dump());
        twin.allowRejectedCommands(); // a wrong password, which -reset must foresee
        const Outcome onTwin = twin.apply(script(statements));

        EXPECT_EQ(outcome.status, statusOf(error)) << outcome;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        std::vector<unsigned> sent = requests(outcome);
        ASSERT_GE(sent.size(), verified.size()) << outcome;
        EXPECT_TRUE(std::equal(verified.begin(), verified.end(), sent.begin())) << outcome;
        if (error == 0) {
            std::vector<unsigned> sentOnTwin = requests(onTwin);
            std::ranges::sort(sent);
            std::ranges::sort(sentOnTwin);
            EXPECT_EQ(sent, sentOnTwin) << outcome;
            EXPECT_EQ(logicalDriveShapes(tool), logicalDriveShapes(twin));
        } else {
            EXPECT_EQ(sent, verified) << outcome;
            EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
            EXPECT_EQ(logicalDriveCounts(tool.machine()), logicalDriveCounts(json::parse(server)));
        }
        // The passwords tried, as each controller counts them.
        for (const std::size_t index : {0U, 1U})
            EXPECT_EQ(tool.machine()["controllers"][index]["encryption"],
                      twin.machine()["controllers"][index]["encryption"]);
    }
}

/// A block's own clearing cannot be taken back either: a login that a later controller makes after it is verified
/// before anything is sent, so that a password that the controller does not take costs the cleared one nothing, and
/// where it is taken the run does not ask for it again.
TEST(EncryptionStatements, ABlocksOwnClearingHasTheLoginsAfterItVerifiedFirst)
{
    json first = json::parse(setUpServer())["controllers"][0];
    json second = first;
    second["slot"] = 2;
    const std::string bothSetUp = serverOf({first, second});
    for (const char* value : {"Yes", "Force"}) {
        for (const char* password : {"Wr0ng!pw2", "Off1cer!pw"}) {
            const std::string statements =
                std::string(
                    "Action= Configure / Method= Custom / Controller= Slot 1 / ClearConfigurationWithDataLoss= ") +
                value +
                " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Controller= Slot 2 / EncryptionUser= Crypto / " +
                "EncryptionPassword= " + password + " / AllowPlaintext= Yes";
            SCOPED_TRACE(statements);
            CommandRunner tool(bothSetUp);
            const Outcome outcome = tool.apply(script(statements));
            if (std::string(password) == "Off1cer!pw") {
                EXPECT_TRUE(outcome.isClean()) << outcome;
                EXPECT_EQ(countOf(requests(outcome), 0x14), 1U) << outcome;
                EXPECT_EQ(logicalDriveCounts(tool.machine()), (std::vector<std::size_t>{1, 2}));
                continue;
            }
            EXPECT_THAT(outcome.errorCodes(), ElementsAre(3049)) << outcome;
            EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
            EXPECT_EQ(requests(outcome), std::vector<unsigned>{0x14}) << outcome;
            EXPECT_EQ(logicalDriveCounts(tool.machine()), (std::vector<std::size_t>{2, 2}));
        }
    }
}

/// Past a statement that would be sent, what the controller would answer is taken from what it has answered in this
/// run, where nothing since can have changed it: whether it has a key cache at all, which is none of its settings, and
/// its role table, which only a request of the encryption service changes. So the rights of the role that the block
/// logs in as, and a key cache on the key manager that a first set-up chooses, are judged before the clear, with the
/// twin's error; a role with the right, and a cache on a remote key manager, still build.
TEST(EncryptionStatements, ResetJudgesWhatFollowsAStatementThatWouldBeSentByWhatTheControllerHasAnswered)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string user = "EncryptionUser= User / EncryptionPassword= Us3r!pass / ";
    const std::string wrongUser = "EncryptionUser= User / EncryptionPassword= Wr0ng!pw1 / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string setUp = "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                              "AllowPlaintext= Yes / EncryptionMasterKey= MasterKey-01 / EncryptionKeyManager= ";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    const std::string mayDoAll = setUpServer(R"("userRights": 16777215)");
    const std::string rekeyOnly = setUpServer(R"("userRights": 1048648)"); // its own password, and rekeys
    const ResetCase cases[] = {
        // The user may change only its own password: the officer's, and the mode, take rights that it lacks.
        {configured, configure + user + "EncryptionCryptoPasswordSet= N3w!Passw0rd" + newArray, 3067, {0x14}},
        {configured,
         configure + user + "EncryptionUserPasswordSet= N3w!Passw0rd / Encryption= Disable" + newArray,
         3051,
         {0x14}},
        {mayDoAll, configure + user + "EncryptionCryptoPasswordSet= N3w!Passw0rd" + newArray, 0, {}},
        // Volatile keys, which the block's own rules let through, take a right that only the role table tells.
        {configured, configure + user + newArray.substr(3) + " / EncryptionVolatileKeys= Yes", 3001, {0x14}},
        {configured,
         configure + user + "Controller= First" + newArray + " / EncryptionVolatileKeys= Yes",
         3001,
         {0x14}},
        {mayDoAll, configure + user + newArray.substr(3) + " / EncryptionVolatileKeys= Yes", 0, {}},
        // The same rights where the login is a later block's, or its statement is: the role table is read before the
        // clear as the run reads it after the login.
        {configured,
         configure + "ReadCache= 10 / Controller= First / " + user + "EncryptionCryptoPasswordSet= N3w!Passw0rd" +
             newArray,
         3067,
         {0x14}},
        {configured,
         configure + user + newArray.substr(3) + " / Controller= First / EncryptionCryptoPasswordSet= N3w!Passw0rd",
         3067,
         {0x14}},
        {configured,
         configure + "ReadCache= 10 / Controller= First / " + user + "AllowPlaintext= No" + newArray,
         3051,
         {0x14}},
        {mayDoAll,
         configure + user + newArray.substr(3) + " / Controller= First / EncryptionCryptoPasswordSet= N3w!Passw0rd",
         0,
         {0x14}},
        // A plaintext logical drive takes the right to change keys, which the creation asks for before it makes it;
        // and so does -reset, after the block's login, a later block's, or a change of the user's own password.
        {configured, configure + user + newArray.substr(3) + " / PlainText= Yes", 2838, {0x14}},
        {configured,
         configure + "ReadCache= 10 / Controller= First / " + user + newArray.substr(3) + " / PlainText= Yes",
         2838,
         {0x14}},
        {configured,
         configure + user + "EncryptionUserPasswordSet= N3w!Passw0rd" + newArray + " / PlainText= Yes",
         2838,
         {0x14}},
        {rekeyOnly, configure + user + newArray.substr(3) + " / PlainText= Yes", 0, {}},
        // The same for volatile keys, where the user logs in only in a later block.
        {configured,
         configure + "ReadCache= 10 / Controller= First / " + user + newArray.substr(3) +
             " / EncryptionVolatileKeys= Yes",
         3001,
         {0x14}},
        {rekeyOnly,
         configure + "ReadCache= 10 / Controller= First / " + user + newArray.substr(3) +
             " / EncryptionVolatileKeys= Yes",
         3001,
         {0x14}},
        // A later block's login that the controller does not take ends the run before what it would let the block do.
        {configured,
         configure + "ReadCache= 10 / Controller= First / " + wrongUser + newArray.substr(3) + " / PlainText= Yes",
         3049,
         {0x14}},
        {configured,
         configure + "ReadCache= 10 / Controller= First / " + wrongUser + "EncryptionCryptoPasswordSet= N3w!Passw0rd" +
             newArray,
         3049,
         {0x14}},
        // The key cache belongs to a remote key manager, and the authentication to a cache and a boot password.
        {factory, configure + setUp + "Local / EncryptionLocalKeyCacheEnable= Yes" + newArray, 3051, {}},
        {factory, configure + setUp + "Remote / EncryptionKeyManagerAuthentication= Yes" + newArray, 3001, {}},
        {factory, configure + setUp + "Remote / EncryptionLocalKeyCacheEnable= Yes" + newArray, 0, {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// Where -reset cannot read the role table that a later block's login turns on, it says so and clears nothing: a
/// failed read tells nothing of the rights, whether the role has them or not. The login is verified first, as the run
/// makes it, and the controller is asked for the table again after it.
TEST(EncryptionStatements, ResetRefusesWhatTurnsOnARoleTableThatCouldNotBeRead)
{
    const std::string laterLogin = "Action= Configure / Method= Custom / Controller= First / ReadCache= 10 / "
                                   "Controller= First / EncryptionUser= User / EncryptionPassword= Us3r!pass / "
                                   "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / ";
    const std::string mayDoAll = setUpServer(R"("userRights": 16777215)");
    const auto firstRoleTableFrom = [](const Outcome& outcome, int after) {
        const auto found = std::ranges::find_if(outcome.commands, [&](const LoggedCommand& command) {
            return command.number > after && command.line.find("cdb=2600000000021E") != std::string::npos;
        });
        return found == outcome.commands.end() ? 0 : found->number;
    };
    for (const char* statement : {"PlainText= Yes", "EncryptionVolatileKeys= Yes", "AllowPlaintext= No"}) {
        SCOPED_TRACE(statement);
        CommandRunner probe(mayDoAll);
        const Outcome clean = probe.apply(script(laterLogin + statement), {"-reset"});
        ASSERT_EQ(clean.status, 0) << clean;
        const int first = firstRoleTableFrom(clean, 0);
        ASSERT_NE(first, 0);
        // Once that read fails, the trial has the login verified and reads the table again.
        CommandRunner failedOnce(mayDoAll);
        const Outcome once = failedOnce.failingCommand(first).apply(script(laterLogin + statement), {"-reset"});
        const int again = firstRoleTableFrom(once, first);
        ASSERT_NE(again, 0) << once;

        CommandRunner tool(mayDoAll);
        const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
        const Outcome outcome = tool.failingCommands({first, again}).apply(script(laterLogin + statement), {"-reset"});
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3002)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("could not be read")) << outcome;
        EXPECT_EQ(requests(outcome), std::vector<unsigned>{0x14}) << outcome;
        EXPECT_EQ(outcome.writes().size(), 1U) << outcome;
        EXPECT_EQ(logicalDriveCounts(tool.machine()), before);
    }
}

/// A plaintext logical drive is made encrypted and then changed by a key change, which the role must have the right to
/// ask for: a user without it is refused before the logical drive is made, with nothing sent but the login.
TEST(EncryptionStatements, APlaintextLogicalDriveIsNotMadeForARoleThatMayNotChangeKeys)
{
    CommandRunner tool(setUpServer());
    const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
    const Outcome outcome = tool.apply(script("Action= Configure / Method= Custom / Controller= First / "
                                              "EncryptionUser= User / EncryptionPassword= Us3r!pass / Array= B / "
                                              "Drive= 1I:1:3 / LogicalDrive= 3 / PlainText= Yes"));
    EXPECT_EQ(outcome.status, statusOf(2838)) << outcome;
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(2838)) << outcome;
    EXPECT_THAT(outcome.errors, HasSubstr("INSUFFICIENT PRIVILEGE")) << outcome;
    EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
    EXPECT_EQ(requests(outcome), std::vector<unsigned>{0x14}) << outcome;
    EXPECT_EQ(outcome.writes().size(), 1U) << outcome;
    EXPECT_EQ(logicalDriveCounts(tool.machine()), before);
}

/// A logical drive's volatile keys are set once it is made, under the login of its block: a role that the role table
/// does not give the right is refused before the block makes its first logical drive, with the run's own error, and a
/// table that could not be read is reported as such. A role with the right still has both made.
TEST(EncryptionStatements, VolatileKeysOfARoleWithoutTheRightAreRefusedBeforeTheBlockMakesAnything)
{
    const std::string user = "Action= Configure / Method= Custom / Controller= First / EncryptionUser= User / "
                             "EncryptionPassword= Us3r!pass / Array= B / Drive= 1I:1:3 / LogicalDrive= 3 / RAID= 0 / "
                             "Size= 100 / LogicalDrive= 4 / RAID= 0 / ";
    const struct {
        const char* statement;
        const char* refused;
    } kStatements[] = {
        {"EncryptionVolatileKeys= Yes", "The Encryption Volatile Key command has failed."},
        {"EncryptionVolatileKeyAction= Backup", "The Encryption Volatile Key Action command has failed."},
    };
    const std::string withoutTheRight = setUpServer();
    for (const auto& row : kStatements) {
        SCOPED_TRACE(row.statement);
        CommandRunner tool(withoutTheRight);
        const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
        const Outcome outcome = tool.apply(script(user + row.statement));
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3001)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr(row.refused)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("INSUFFICIENT PRIVILEGE")) << outcome;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_EQ(requests(outcome), std::vector<unsigned>{0x14}) << outcome;
        EXPECT_EQ(logicalDriveCounts(tool.machine()), before);

        // The read of the role table that tells it, the run's last, failed.
        const auto roleTableRead =
            std::find_if(outcome.commands.rbegin(), outcome.commands.rend(), [](const LoggedCommand& command) {
                return command.line.find("cdb=2600000000021E") != std::string::npos;
            });
        ASSERT_NE(roleTableRead, outcome.commands.rend()) << outcome;
        CommandRunner unread(withoutTheRight);
        const Outcome failed = unread.failingCommand(roleTableRead->number).apply(script(user + row.statement));
        EXPECT_THAT(failed.errorCodes(), ElementsAre(3002)) << failed;
        EXPECT_THAT(failed.errors, HasSubstr("could not be read")) << failed;
        EXPECT_THAT(failed.errors, Not(HasSubstr("Changes made"))) << failed;
        EXPECT_EQ(logicalDriveCounts(unread.machine()), before);
    }
    CommandRunner mayDoAll(setUpServer(R"("userRights": 16777215)"));
    const std::vector<std::size_t> before = logicalDriveCounts(mayDoAll.machine());
    const Outcome built = mayDoAll.apply(script(user + "EncryptionVolatileKeys= Yes"));
    EXPECT_EQ(built.status, 0) << built;
    EXPECT_EQ(logicalDriveCounts(mayDoAll.machine()), std::vector<std::size_t>{before[0] + 2});
}

/// A return to the factory state leaves the controller without its set-up, its login and its modes, and the statements
/// after it, in its block and in the later ones, find it so: -reset judges them there before it clears, with the
/// twin's error, and builds what a factory controller takes. The logical drives that the clearing removes do not keep
/// the return from being judged, but those that an earlier block makes encrypted do.
TEST(EncryptionStatements, ResetJudgesWhatFollowsAReturnToTheFactoryStateOnTheStateItLeaves)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string clear = "EncryptionClearConfig= Yes / ";
    const std::string later = " / Controller= First / ";
    const std::string express = "AcceptEULA= Yes / ExpressLocalEncryption= Enable / ";
    const std::string newArray = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string laterArray = " / Array= B / Drive= 1I:1:1 / LogicalDrive= 2";
    const std::string setUp = "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                              "EncryptionMasterKey= MasterKey-01 / EncryptionKeyManager= ";
    const std::string turnedOff =
        "AcceptEULA= Yes / Encryption= Disable / EncryptionCryptoPasswordSet= Off1cer!pw / "
        "EncryptionMasterKey= MasterKey-01 / EncryptionKeyManager= Local / AllowPlaintext= Yes";
    const std::string rekey = "EncryptionRekeyController= Yes / ";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    const ResetCase cases[] = {
        // Express mode keeps every other encryption statement away, after a return in the same block or before.
        {configured, configure + clear + express + "EncryptionCryptoPasswordSet= N3w!Passw0rd / " + newArray, 3067, {}},
        {configured, configure + clear + newArray + later + express + "Encryption= Disable" + laterArray, 3051, {}},
        // A factory controller takes a plaintext logical drive only from a login, and one that a set-up after the
        // return leaves without encryption none at all.
        {configured, configure + clear + newArray + " / PlainText= Yes", 3049, {}},
        {configured, configure + clear + newArray + later + turnedOff + laterArray + " / PlainText= Yes", 3059, {}},
        // What a factory controller takes still builds.
        {configured,
         configure + clear + setUp + "Remote / AllowPlaintext= Yes / " + newArray + later + "Array= B / " +
             "Drive= 1I:1:1 / LogicalDrive= 2 / PlainText= No",
         0,
         {}},
        {configured,
         configure + clear + newArray + later + setUp + "Local / AllowPlaintext= Yes" + laterArray +
             " / PlainText= Yes",
         0,
         {}},
        // An encrypted logical drive that an earlier block makes keeps the controller from taking the return.
        {factory,
         configure + setUp + "Local / AllowPlaintext= Yes / " + newArray + later + clear + express + laterArray,
         3051,
         {}},
        // A rekey finds encryption as the return and a set-up before it leave it: off, or on without a volume to rekey.
        {configured, configure + clear + rekey + newArray, 3051, {}},
        {configured,
         configure + clear + newArray + later + rekey + "Array= B / Drive= 1I:1:1 / LogicalDrive= 2",
         3051,
         {}},
        {factory, configure + setUp + "Local / AllowPlaintext= Yes / " + rekey + newArray, 3051, {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// A return to the factory state ends the logins on every controller, not only on its own: a later block for another
/// controller that needs a login finds none standing, and -reset refuses it before it clears, with the twin's error.
/// A plaintext logical drive is refused before it is made, as without a login. One that logs in again builds.
TEST(EncryptionStatements, ResetJudgesAnotherControllerAfterAReturnToTheFactoryStateWithoutItsLogin)
{
    json second = json::parse(setUpServer())["controllers"][0];
    second["slot"] = 2;
    const std::string server = serverOf({json::parse(setUpServer())["controllers"][0], second});
    const std::string first = "Action= Configure / Method= Custom / Controller= Slot 1 / "
                              "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / "
                              "Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / "
                              "Controller= Slot 2 / EncryptionClearConfig= Yes / Array= A / Drive= 1I:1:3 / "
                              "LogicalDrive= 1 / Controller= Slot 1 / ";
    const std::string rekey = "EncryptionRekeyController= Yes / Array= B / Drive= 1I:1:1 / LogicalDrive= 2";
    const std::string plaintext = "Array= B / Drive= 1I:1:1 / LogicalDrive= 2 / PlainText= Yes";
    const ResetCase cases[] = {
        {server, first + rekey, 3062, {0x14}},
        {server, first + plaintext, 3049, {0x14}},
        {server, first + "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / " + plaintext, 0, {}},
    };
    expectEachResetAsOnTheTwin(cases);

    json blank = json::parse(server);
    for (json& controller : blank["controllers"])
        controller["logicalDrives"] = json::array();
    CommandRunner twin(blank.dump());
    const Outcome outcome = twin.apply(script(first + plaintext));
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3049)) << outcome;
    EXPECT_EQ(logicalDriveCounts(twin.machine()), (std::vector<std::size_t>{1, 1})) << outcome;
}

/// A key rescan, a foreign master key import, a password that the role's rights may refuse and a suspended or removed
/// boot password each leave the controller as a reading would show it after them, so what follows is judged on that:
/// the key cache and its authentication after a rescan, what follows a user password on a factory controller, whose
/// role table is not read before the clear, and the boot password statements of a later block. Where the state so
/// left offers what follows, -reset builds as the twin does.
TEST(EncryptionStatements, ResetJudgesWhatFollowsAKeyOrPasswordStatementOnTheStateItLeaves)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    const std::string later = " / Controller= First / ";
    const std::string setUp = "AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= Off1cer!pw / "
                              "AllowPlaintext= Yes / EncryptionMasterKey= MasterKey-01 / EncryptionKeyManager= ";
    const std::string userPassword = "EncryptionUserPasswordSet= Us3r!Passw0rd";
    const std::string bootPassword = "ControllerPassword= C0ntr0ller!pw";
    const std::string factory = factoryServer();
    const std::string configured = setUpServer();
    const std::string remote = setUpServer(R"("standalone": false, "remoteKey": "MasterKey-01")");
    const std::string suspended = setUpServer(R"("bootPassword": "C0ntr0ller!pw", "bootPasswordSuspended": true)");
    const std::string lockedRemote = setUpServer(R"("standalone": false, "remoteKey": "MasterKey-01",
                                                   "bootPassword": "C0ntr0ller!pw", "locked": true, "retryAttempts": 3)");
    const std::string notReady = setUpServer(R"("keysNotReady": true)");
    const std::string remoteWithBootPassword =
        setUpServer(R"("standalone": false, "remoteKey": "MasterKey-01", "bootPassword": "C0ntr0ller!pw",
                       "retryAttempts": 3)");
    const ResetCase cases[] = {
        // A rescan leaves the remote key manager's settings as they were, and asks for no login.
        {remote,
         configure + login + "EncryptionRescanKeys= Yes / EncryptionKeyManagerAuthentication= Yes" + newArray,
         3001,
         {0x14}},
        {remote, configure + "EncryptionRescanKeys= Yes / EncryptionLocalKeyCacheEnable= Yes" + newArray, 3051, {}},
        {remote, configure + login + "EncryptionRescanKeys= Yes" + newArray + later + "FirmwareLock= Lock", 0, {}},
        {remote,
         configure + login + "EncryptionRescanKeys= Yes / EncryptionLocalKeyCacheEnable= Yes" + newArray,
         0,
         {}},
        // On a factory controller: the user password is set, and what follows finds encryption as it was.
        {factory, configure + setUp + "Local / " + userPassword + " / EncryptionRescanKeys= Yes" + newArray, 3001, {}},
        {factory, configure + "EncryptionRescanKeys= Yes / " + userPassword + newArray, 3001, {}},
        {factory, configure + userPassword + " / " + bootPassword + newArray, 3051, {}},
        {factory, configure + setUp + "Remote / " + userPassword + " / EncryptionRescanKeys= Yes" + newArray, 0, {}},
        {factory, configure + setUp + "Local / " + userPassword + " / " + bootPassword + newArray, 0, {}},
        // A suspended boot password must be resumed before another is set, and a removed one cannot be suspended.
        {suspended, configure + login + "ControllerPassword= An0ther!pw1" + newArray, 3051, {0x14}},
        {configured,
         configure + login + bootPassword + " / ControllerPasswordMode= Suspend" + newArray + later + bootPassword,
         3051,
         {0x14}},
        {configured,
         configure + login + bootPassword + " / ControllerPasswordMode= Suspend / FirmwareLock= Lock" + newArray +
             later + "ControllerPasswordMode= Resume",
         0,
         {}},
        {configured,
         configure + login + bootPassword + " / ControllerPasswordMode= Remove" + newArray + later +
             "ControllerPasswordMode= Suspend",
         3051,
         {0x14}},
        // A removed boot password no longer locks the controller, so what follows the removal builds.
        {lockedRemote,
         configure + login + "ControllerPasswordMode= Remove / EncryptionLocalKeyCacheEnable= Yes",
         0,
         {}},
        // And so do the arrays that it makes, as after encryption is turned off, which ends its lockout; a lock that
        // nothing ends still refuses them.
        {lockedRemote, configure + login + "ControllerPasswordMode= Remove" + newArray, 0, {}},
        {notReady, configure + login + "Encryption= Disable" + newArray, 0, {}},
        {notReady, configure + login + "FirmwareLock= Lock" + newArray, 2829, {0x14}},
        // A suspended boot password is still set, so the key manager may still be let past it.
        {remoteWithBootPassword,
         configure + login +
             "ControllerPasswordMode= Suspend / EncryptionLocalKeyCacheEnable= Yes / "
             "EncryptionKeyManagerAuthentication= Yes" +
             newArray,
         0,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

/// A rekey and a foreign master key import act on the logical drives, which -reset clears: each is judged on those
/// that the earlier blocks make, on the controller as the statements before it leave it and by the rights of the role,
/// which the clearing keeps; what follows it is judged on what it leaves, which a reading shows as before; so are the
/// ranges of the key cache's retry values, which are its own and no setting's. The unlocking of the volumes is judged
/// by the lock that the clearing keeps: a controller that is not locked refuses it, and one that it unlocks takes the
/// arrays that follow. An express set-up that encodes finds nothing to encode on a controller that the clearing leaves
/// without a logical drive, so what follows it is judged as after one that does not encode. Where the twin refuses,
/// -reset refuses before it clears, with the twin's error; where it builds, -reset builds the same.
TEST(EncryptionStatements, ResetJudgesAKeyStatementOnTheLogicalDrivesThatTheClearingLeaves)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Size= 1024";
    const std::string later = " / Controller= First / ";
    const std::string arrayB = " / Array= B / Drive= 1I:1:1 / LogicalDrive= 2 / Size= 1024";
    const std::string configured = setUpServer();
    const std::string factory = factoryServer();
    const std::string lockedRemote = setUpServer(R"("standalone": false, "remoteKey": "MasterKey-01",
                                                   "bootPassword": "C0ntr0ller!pw", "locked": true, "retryAttempts": 3)");
    const ResetCase cases[] = {
        // A rekey in a later block finds the encrypted logical drive that the first makes, and the controller as the
        // removal of its boot password left it, unlocked, for the logical drive that follows.
        {lockedRemote,
         configure + login + "ControllerPasswordMode= Remove" + newArray + later + "EncryptionRekeyController= Yes" +
             arrayB,
         0,
         {}},
        // So does the unlocking of its volumes.
        {lockedRemote, configure + "ControllerPasswordUnlock= C0ntr0ller!pw" + newArray, 0, {}},
        {lockedRemote,
         configure + login + "ControllerPasswordUnlock= C0ntr0ller!pw" + newArray + later +
             "EncryptionRekeyController= Yes" + arrayB,
         0,
         {}},
        // A rekey by a role that may not rekey fails for that on the controller that the clearing leaves too.
        {configured,
         configure + newArray + later +
             "EncryptionUser= User / EncryptionPassword= Us3r!pass / "
             "EncryptionRekeyController= Yes" +
             arrayB,
         3062,
         {0x14}}, // the later block's login is verified before what it allows is judged
        // A controller that is not locked has no volumes to unlock, before or after the clearing.
        {configured, configure + "ControllerPasswordUnlock= C0ntr0ller!pw" + newArray, 3001, {}},
        // An import after encryption is turned off is refused for that, as on the twin.
        {configured,
         configure + login + "Encryption= Disable" + newArray + later +
             "EncryptionImportForeignMasterKey= MasterKey-09",
         3001,
         {0x14}},
        // A retry value is held to the key cache's own range, which a return to the factory state and a set-up on
        // the remote key manager leave as it was.
        {configured,
         configure + login +
             "EncryptionClearConfig= Yes / AcceptEULA= Yes / Encryption= Enable / EncryptionCryptoPasswordSet= "
             "Off1cer!pw / AllowPlaintext= Yes / EncryptionMasterKey= MasterKey-01 / EncryptionKeyManager= Remote / "
             "EncryptionLocalKeyCacheEnable= Yes / EncryptionLocalKeyCacheRetryAttempts= 200" +
             newArray,
         2892,
         {}},
        // The express set-up, encoding or not, leaves nobody to log in.
        {factory,
         configure + "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode / " + login +
             "EncryptionRescanKeys= Yes" + newArray,
         3050,
         {}},
        // Nor does one in a later block that encodes the logical drives that the earlier ones make; and that one
        // leaves the controller as the return to the factory state before it did, unlocked, for the array after it.
        {configured,
         configure + login + "EncryptionClearConfig= Yes" + newArray + later +
             "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode / " + login + "EncryptionRescanKeys= Yes",
         3050,
         {}},
        {lockedRemote,
         configure + login + "EncryptionClearConfig= MasterKey-01" + newArray + later +
             "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode" + arrayB,
         0,
         {}},
        // A return to the factory state after the encoding finds the logical drive that it encoded.
        {factory,
         configure + newArray + later + "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode" + later +
             "EncryptionClearConfig= Yes",
         3051,
         {}},
    };
    expectEachResetAsOnTheTwin(cases);

    // A rekey that finds no encrypted logical drive fails, and the key cache statements of its block are still tried,
    // as on the twin: -reset gives both refusals before it clears.
    const std::string statements =
        configure + login + "EncryptionRekeyController= Yes / EncryptionLocalKeyCacheEnable= Yes" + newArray;
    json blank = json::parse(configured);
    blank["controllers"][0]["logicalDrives"] = json::array();
    CommandRunner twin(blank.dump());
    twin.allowRejectedCommands();
    const Outcome onTwin = twin.apply(script(statements));
    ASSERT_THAT(onTwin.errorCodes(), ElementsAre(3051, 3051)) << onTwin;
    CommandRunner tool(configured);
    const Outcome outcome = tool.apply(script(statements), {"-reset"});
    EXPECT_EQ(outcome.status, onTwin.status) << outcome;
    EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
    EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
    EXPECT_EQ(logicalDriveCounts(tool.machine()), logicalDriveCounts(json::parse(configured)));
}

/// The commands of a run up to its first write, without their numbers.
std::vector<std::string> beforeTheFirstWrite(const Outcome& outcome)
{
    std::vector<std::string> lines;
    for (const LoggedCommand& command : outcome.commands) {
        if (command.isWrite)
            break;
        lines.push_back(command.line.substr(command.line.find(' ') + 1));
    }
    return lines;
}

/// -reset judges the block before it clears without asking the controller more than the run asks there: where the
/// rule of a statement would read the controller (the rights of a role where nobody is logged in), the statement is
/// taken to be offered, and the commands before the clearing are those of the same script without it. What follows is
/// judged on what the statement leaves: a key cache needs the crypto officer that a user password does not give, and
/// -reset refuses it, as the twin does, having asked no more than that.
TEST(EncryptionStatements, ResetAsksNothingBeforeClearingThatTheRunDoesNotAskThere)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string newArray = "Array= A / Drive= 1I:1:3 / LogicalDrive= 1";
    CommandRunner without(factoryServer());
    const Outcome plain = without.apply(script(configure + newArray), {"-reset"});
    ASSERT_TRUE(plain.isClean()) << plain;
    const std::vector<std::string> asked = beforeTheFirstWrite(plain);

    CommandRunner tool(factoryServer());
    const Outcome outcome =
        tool.apply(script(configure + "EncryptionUserPasswordSet= Us3r!passw1 / " + newArray), {"-reset"});
    EXPECT_EQ(beforeTheFirstWrite(outcome), asked);
    EXPECT_FALSE(outcome.writes().empty()) << outcome;

    const std::string refused = "EncryptionUserPasswordSet= Us3r!passw1 / EncryptionLocalKeyCacheEnable= Yes / ";
    CommandRunner other(factoryServer());
    const Outcome refusal = other.apply(script(configure + refused + newArray), {"-reset"});
    EXPECT_THAT(refusal.writes(), IsEmpty()) << refusal;
    EXPECT_THAT(refusal.errorCodes(), ElementsAre(3051)) << refusal;
    const std::vector<std::string> sent = beforeTheFirstWrite(refusal);
    ASSERT_LE(sent.size(), asked.size());
    EXPECT_EQ(sent, std::vector(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(sent.size())));
}

/// A master key name is written as a secret is: the refusal gives the rule, and not the name.
TEST(EncryptionStatements, AMasterKeyNameOfTheWrongLengthIsRefusedWithTheLengthItMustHave)
{
    const std::string refusal = "(3104) The Master Key name supplied is invalid. It must be 10 to 64 characters long.";
    std::string firstSetUp = kSetUp;
    firstSetUp.replace(firstSetUp.find("MasterKey-01"), 12, "Key-0001");
    CommandRunner factory(factoryServer());
    const Outcome setUp = factory.apply(script(firstSetUp));
    EXPECT_EQ(setUp.status, statusOf(3104)) << setUp;
    EXPECT_THAT(setUp.errors, HasSubstr(refusal));
    EXPECT_THAT(requests(setUp), IsEmpty());
    EXPECT_TRUE(keepsSecret(factory, setUp, {"Key-0001"}));

    CommandRunner configured(setUpServer());
    const Outcome newKey = configured.apply(script(kLogin + "EncryptionMasterKey= Key-0001"));
    EXPECT_EQ(newKey.status, statusOf(3104)) << newKey;
    EXPECT_THAT(newKey.errors, HasSubstr(refusal));
    EXPECT_THAT(requests(newKey), ElementsAre(0x14));
    EXPECT_TRUE(keepsSecret(configured, newKey, {"Key-0001", "Off1cer!pw"}));
}

TEST(EncryptionStatements, ACryptoEraseShowsTheVolumeAgainWhateverHappens)
{
    const std::string erase = kLogin + "Array= A / LogicalDrive= 1 / InstantSecureErase= Yes";
    CommandRunner tool(setUpServer());
    const Outcome outcome = tool.apply(script(erase));
    EXPECT_TRUE(outcome.isClean()) << outcome;
    EXPECT_EQ(countOf(requests(outcome), 0x10), 1U);

    CommandRunner refused(setUpServer(R"("refuses": [16])"));
    refused.allowRejectedCommands();
    const Outcome failed = refused.apply(script(erase));
    EXPECT_EQ(failed.status, 248) << failed;
    EXPECT_THAT(failed.errorCodes(), testing::Contains(3064));
    EXPECT_FALSE(refused.machine()["controllers"][0]["logicalDrives"][0].value("hidden", false));

    // A signal after any command from the first write on waits until the volume is shown again.
    const std::vector<LoggedCommand> writes = outcome.writes();
    ASSERT_FALSE(writes.empty());
    for (const LoggedCommand& command : outcome.commands) {
        if (command.number < writes.front().number)
            continue;
        CommandRunner interrupted(setUpServer());
        const Outcome ended = interrupted.interruptedAfter(command.number).apply(script(erase));
        EXPECT_FALSE(interrupted.machine()["controllers"][0]["logicalDrives"][0].value("hidden", false))
            << "interrupted after " << command << "\n"
            << ended;
        EXPECT_EQ(ended.status, SIGINT) << "interrupted after " << command;
    }
}

/// Only the controller can tell whether it takes a boot password, and giving it changes nothing on the drives: -reset
/// gives it before it clears, after the login that comes first, so that one that the controller does not take ends the
/// run as on the twin, with every logical drive kept. One that it takes builds as on the twin. So does a later block's,
/// where the blocks before it for the controller send nothing. A later controller's is given before its own clearing,
/// once the controllers before it are rebuilt.
TEST(EncryptionStatements, ResetGivesTheBootPasswordBeforeItClears)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Size= 1024";
    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    const ResetCase cases[] = {
        {locked, configure + "ControllerPasswordUnlock= Wr0ng!boot" + newArray, 3001, {0x1A}},
        {locked, configure + login + "ControllerPasswordUnlock= Wr0ng!boot" + newArray, 3001, {0x14, 0x1A}},
        {locked, automatic + "ControllerPasswordUnlock= Wr0ng!boot", 3001, {0x1A}},
        {locked, automatic + login + "ControllerPasswordUnlock= Wr0ng!boot", 3001, {0x14, 0x1A}},
        {locked, configure + login + "ControllerPasswordUnlock= B00t!pass1" + newArray, 0, {}},
        {locked, automatic + "ControllerPasswordUnlock= B00t!pass1", 0, {}},
        {locked, configure + "Controller= First / ControllerPasswordUnlock= Wr0ng!boot" + newArray, 3001, {0x1A}},
        {locked, configure + "Controller= First / ControllerPasswordUnlock= B00t!pass1" + newArray, 0, {}},
        // A later block's login is verified before the unlocking, which needs none.
        {locked,
         configure + "ControllerPasswordUnlock= B00t!pass1" + newArray +
             " / Controller= First / EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1 / AllowPlaintext= Yes",
         3049,
         {0x14}},
    };
    expectEachResetAsOnTheTwin(cases);

    // Where the controller takes it, the run unlocks and clears, and then takes that login without sending it again.
    const std::string laterLogin = script(configure + "ControllerPasswordUnlock= B00t!pass1" + newArray +
                                          " / Controller= First / " + login + "AllowPlaintext= Yes");
    json blank = json::parse(locked);
    blank["controllers"][0]["logicalDrives"] = json::array();
    CommandRunner unlocked(locked);
    const Outcome built = unlocked.apply(laterLogin, {"-reset"});
    CommandRunner twin(blank.dump());
    const Outcome onTwin = twin.apply(laterLogin);
    ASSERT_TRUE(onTwin.isClean()) << onTwin;
    EXPECT_TRUE(built.isClean()) << built;
    EXPECT_THAT(requests(built), ElementsAre(0x14, 0x1A, 0x0D)) << built;
    EXPECT_THAT(requests(onTwin), ElementsAre(0x1A, 0x14, 0x0D)) << onTwin;
    EXPECT_EQ(logicalDriveShapes(unlocked), logicalDriveShapes(twin));

    json second = json::parse(locked)["controllers"][0];
    second["slot"] = 2;
    CommandRunner tool(serverOf({json::parse(setUpServer())["controllers"][0], second}));
    const Outcome outcome =
        tool.apply(script("Action= Configure / Method= Custom / Controller= Slot 1" + newArray +
                          " / Controller= Slot 2 / ControllerPasswordUnlock= Wr0ng!boot" + newArray),
                   {"-reset"});
    EXPECT_THAT(outcome.errorCodes(), ElementsAre(3001)) << outcome;
    EXPECT_EQ(logicalDriveCounts(tool.machine()), (std::vector<std::size_t>{1, 2})) << outcome;
}

/// A locked controller's boot password is given before the clearing wherever the block gives it, after the login that
/// comes first: a statement that the step only checks, as a key manager that the controller keeps, or one that the
/// locked controller takes, as a firmware lock, does not put it after the clearing. So is a later block's, where the
/// blocks before for the controller send nothing. Where nothing but the login comes before it in the step's own order,
/// the trial gives it where the run comes to it, so that a statement after it that the cleared controller refuses, as a
/// rekey, is judged only once the controller has taken it: the twin's error either way.
TEST(EncryptionStatements, ResetGivesTheBootPasswordWhereTheStepComesToItBeforeAnythingElse)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Size= 1024";
    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    const std::string rekey = " / EncryptionRekeyController= Yes";
    const ResetCase cases[] = {
        {locked,
         configure + "EncryptionKeyManager= Local / ControllerPasswordUnlock= Wr0ng!boot" + newArray,
         3001,
         {0x1A}},
        {locked, configure + "EncryptionKeyManager= Local / ControllerPasswordUnlock= B00t!pass1" + newArray, 0, {}},
        {locked,
         configure + "Controller= First / " + login + "ControllerPasswordUnlock= Wr0ng!boot" + newArray,
         3001,
         {0x14, 0x1A}},
        {locked, configure + "Controller= First / " + login + "ControllerPasswordUnlock= B00t!pass1" + newArray, 0, {}},
        {locked, configure + "ControllerPasswordUnlock= Wr0ng!boot" + rekey + newArray, 3001, {0x1A}},
        {locked, configure + login + "ControllerPasswordUnlock= Wr0ng!boot" + rekey + newArray, 3001, {0x14, 0x1A}},
        {locked, automatic + "ControllerPasswordUnlock= Wr0ng!boot" + rekey, 3001, {0x1A}},
        // What the controller takes while it is locked comes before the boot password in the step, but the password is
        // the same wherever it is given: it is given before the clearing, and what comes before it after.
        {locked,
         configure + login + "FirmwareLock= Lock / ControllerPasswordUnlock= Wr0ng!boot" + newArray,
         3001,
         {0x14, 0x1A}},
        {locked,
         configure + login + "EncryptionUserPasswordSet= Us3r!pass1 / ControllerPasswordUnlock= Wr0ng!boot" + newArray,
         3001,
         {0x14, 0x1A}},
        // What ends the lock before it leaves nothing to unlock, as on the twin.
        {locked,
         configure + login + "ControllerPasswordMode= Remove / ControllerPasswordUnlock= B00t!pass1" + newArray,
         3001,
         {0x14}},
    };
    expectEachResetAsOnTheTwin(cases);

    json blank = json::parse(locked);
    blank["controllers"][0]["logicalDrives"] = json::array();
    // Where the controller takes it, the firmware lock follows it, and the run builds as the twin does.
    const std::string firmwareLock =
        script(configure + login + "FirmwareLock= Lock / ControllerPasswordUnlock= B00t!pass1" + newArray);
    CommandRunner unlocked(locked);
    const Outcome built = unlocked.apply(firmwareLock, {"-reset"});
    CommandRunner blankTwin(blank.dump());
    const Outcome onBlankTwin = blankTwin.apply(firmwareLock);
    ASSERT_TRUE(onBlankTwin.isClean()) << onBlankTwin;
    EXPECT_TRUE(built.isClean()) << built;
    EXPECT_THAT(requests(built), ElementsAre(0x14, 0x1A, 0x11)) << built;
    EXPECT_THAT(requests(onBlankTwin), ElementsAre(0x14, 0x11, 0x1A)) << onBlankTwin;
    EXPECT_EQ(logicalDriveShapes(unlocked), logicalDriveShapes(blankTwin));
    EXPECT_EQ(unlocked.machine()["controllers"][0]["encryption"], blankTwin.machine()["controllers"][0]["encryption"]);

    // One that the controller takes is given, and said so, where the twin refuses the rekey after it.
    for (const std::string& statements :
         {configure + "ControllerPasswordUnlock= B00t!pass1" + rekey + newArray,
          configure + login + "ControllerPasswordUnlock= B00t!pass1" + rekey + newArray}) {
        SCOPED_TRACE(statements);
        CommandRunner tool(locked);
        const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
        const Outcome outcome = tool.apply(script(statements), {"-reset"});
        CommandRunner twin(blank.dump());
        twin.allowRejectedCommands();
        const Outcome onTwin = twin.apply(script(statements));
        EXPECT_THAT(onTwin.errorCodes(), ElementsAre(3051)) << onTwin;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        EXPECT_EQ(outcome.errors, onTwin.errors);
        EXPECT_EQ(logicalDriveCounts(tool.machine()), before) << outcome;
    }
}

/// A later block's boot password is given before the clearing too where an earlier block for the controller sends what
/// the locked controller takes alike, a firmware lock, a password or a power mode: one that the controller does not
/// take then costs no logical drive. What ends the lock in an earlier block is judged where the run comes to the boot
/// password, as on the twin.
TEST(EncryptionStatements, ResetGivesALaterBlocksBootPasswordBeforeItClears)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string later = " / Controller= First / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Size= 1024";
    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    const ResetCase cases[] = {
        {locked,
         configure + login + "FirmwareLock= Lock" + later + "ControllerPasswordUnlock= Wr0ng!boot" + newArray,
         3001,
         {0x1A}},
        {locked,
         configure + login + "EncryptionUserPasswordSet= Us3r!pass1" + later + "FirmwareLock= Unlock" + later +
             "ControllerPasswordUnlock= Wr0ng!boot" + newArray,
         3001,
         {0x1A}},
        {locked,
         configure + login + "ControllerPasswordMode= Remove" + later + "ControllerPasswordUnlock= B00t!pass1" +
             newArray,
         3001,
         {0x14}},
        // With its own login, where no block before it logs in.
        {locked,
         configure + "PowerMode= MinPower" + later + login + "ControllerPasswordUnlock= Wr0ng!boot" + newArray,
         3001,
         {0x14, 0x1A}},
    };
    expectEachResetAsOnTheTwin(cases);

    json blank = json::parse(locked);
    blank["controllers"][0]["logicalDrives"] = json::array();
    const std::string firmwareLock =
        script(configure + login + "FirmwareLock= Lock" + later + "ControllerPasswordUnlock= B00t!pass1" + newArray);
    CommandRunner unlocked(locked);
    const Outcome built = unlocked.apply(firmwareLock, {"-reset"});
    CommandRunner twin(blank.dump());
    const Outcome onTwin = twin.apply(firmwareLock);
    ASSERT_TRUE(onTwin.isClean()) << onTwin;
    EXPECT_TRUE(built.isClean()) << built;
    EXPECT_THAT(requests(built), ElementsAre(0x1A, 0x14, 0x11)) << built;
    EXPECT_EQ(logicalDriveShapes(unlocked), logicalDriveShapes(twin));
    EXPECT_EQ(unlocked.machine()["controllers"][0]["encryption"], twin.machine()["controllers"][0]["encryption"]);
}

/// Where -reset gives a locked controller's boot password before it clears, the trial asks the controller for it where
/// the run comes to it, after what comes before it in the run has been judged: what the block sends before it, an error
/// of an earlier block that the run goes on after, as a refused HBA mode. So a password that the controller does not
/// take ends the run as on the twin, with every logical drive kept, whatever the trial would refuse after it (a rekey
/// that finds no encrypted logical drive); and the key cache statements, which the step sets whatever came before,
/// follow it as on the twin. What ends the lock before the password still leaves nothing to unlock.
TEST(EncryptionStatements, ResetAsksForTheBootPasswordWhereTheRunComesToIt)
{
    const std::string configure = "Action= Configure / Method= Custom / Controller= First / ";
    const std::string automatic = "Action= Configure / Method= Auto / Controller= First / ";
    const std::string login = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";
    const std::string later = " / Controller= First / ";
    const std::string newArray = " / Array= A / Drive= 1I:1:3 / LogicalDrive= 1 / Size= 1024";
    const std::string rekey = " / EncryptionRekeyController= Yes";
    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    const struct {
        std::string statements;
        std::vector<int> errors;
        std::vector<unsigned> sent;
    } cases[] = {
        {configure + login + "FirmwareLock= Lock / ControllerPasswordUnlock= Wr0ng!boot" + rekey + newArray,
         {3001},
         {0x14, 0x1A}},
        {configure + login + "FirmwareLock= Lock / ControllerPasswordUnlock= B00t!pass1" + rekey + newArray,
         {3051},
         {0x14, 0x1A}},
        {configure + login + "FirmwareLock= Lock" + later + "ControllerPasswordUnlock= Wr0ng!boot" + rekey + newArray,
         {3001},
         {0x14, 0x1A}},
        {automatic + login + "FirmwareLock= Lock / ControllerPasswordUnlock= Wr0ng!boot" + rekey, {3001}, {0x14, 0x1A}},
        {configure + "HBAMode= Enable" + later + "ControllerPasswordUnlock= Wr0ng!boot", {3002, 3001}, {0x1A}},
        {configure + "HBAMode= Enable" + later + "ControllerPasswordUnlock= B00t!pass1", {3002}, {0x1A}},
        {configure + login + "ControllerPasswordUnlock= Wr0ng!boot / EncryptionLocalKeyCacheEnable= Yes" + newArray,
         {3001, 3051},
         {0x14, 0x1A}},
        {configure + login + "ControllerPasswordMode= Remove / ControllerPasswordUnlock= B00t!pass1" + rekey + newArray,
         {3001},
         {0x14}},
    };
    json blank = json::parse(locked);
    blank["controllers"][0]["logicalDrives"] = json::array();
    for (const auto& [statements, errors, sent] : cases) {
        SCOPED_TRACE(statements);
        CommandRunner tool(locked);
        const std::vector<std::size_t> before = logicalDriveCounts(tool.machine());
        const Outcome outcome = tool.apply(script(statements), {"-reset"});
        CommandRunner twin(blank.dump());
        twin.allowRejectedCommands();
        const Outcome onTwin = twin.apply(script(statements));
        EXPECT_THAT(onTwin.errorCodes(), testing::ElementsAreArray(errors)) << onTwin;
        EXPECT_THAT(outcome.errorCodes(), testing::ElementsAreArray(errors)) << outcome;
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        EXPECT_EQ(withoutChangesMade(outcome.errors), withoutChangesMade(onTwin.errors));
        EXPECT_EQ(requests(outcome), sent) << outcome;
        EXPECT_EQ(logicalDriveCounts(tool.machine()), before) << outcome;
    }
}

/// A change of the encryption mode that a locked controller refuses ends the step as a failure does: the boot password
/// that follows it is not given, and nothing is changed but the login. One that is refused for another reason, a role
/// without the right, is passed over: what follows it that the role may do is still done.
TEST(EncryptionStatements, ARefusedModeChangeIsNotFollowedByTheBootPassword)
{
    const std::string rekeyOnly = setUpServer(R"("userRights": 1048648)"); // its own password, and rekeys
    const std::string user = kHead + "EncryptionUser= User / EncryptionPassword= Us3r!pass / ";
    for (const char* change : {"Encryption= Disable", "AllowPlaintext= No"}) {
        SCOPED_TRACE(change);
        CommandRunner tool(rekeyOnly);
        const Outcome outcome = tool.apply(script(user + change + " / EncryptionRekeyController= Yes"));
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3051)) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("INSUFFICIENT PRIVILEGE")) << outcome;
        EXPECT_EQ(countOf(requests(outcome), 0x10), 1U) << outcome;
        EXPECT_THAT(outcome.errors, HasSubstr("the keys of the controller were changed")) << outcome;
    }

    const std::string locked = setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)");
    for (const char* change : {"Encryption= Disable", "AllowPlaintext= No"}) {
        SCOPED_TRACE(change);
        CommandRunner tool(locked);
        tool.allowRejectedCommands();
        const Outcome outcome = tool.apply(script(kLogin + change + " / ControllerPasswordUnlock= B00t!pass1"));
        EXPECT_THAT(outcome.errorCodes(), ElementsAre(3051)) << outcome;
        EXPECT_THAT(requests(outcome), ElementsAre(0x14)) << outcome;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Changes made"))) << outcome;
        EXPECT_TRUE(tool.machine()["controllers"][0]["encryption"].value("locked", false));
    }
}

const std::string kLaterLogin = "EncryptionUser= Crypto / EncryptionPassword= Off1cer!pw / ";

struct LaterUnlocking {
    std::string statements;
    int error;
    bool isCustom = false;
};

/// Runs each case's statements as the block for a locked slot 2 after one for slot 1, with -reset, and on a twin whose
/// slot 1 is blank: the status is the twin's; a password that slot 2 does not take ends the run with nothing cleared,
/// and one that it takes unlocks it once, and builds as on the twin.
void expectLaterUnlockingAsOnTheTwin(std::span<const LaterUnlocking> cases)
{
    json locked = json::parse(setUpServer(R"("bootPassword": "B00t!pass1", "locked": true)"))["controllers"][0];
    locked["slot"] = 2;
    const json first = controllerWith(R"({"logicalDrives": [{"number": 1, "dataDrives": [0]}]})", 3);
    json blankFirst = first;
    blankFirst["logicalDrives"] = json::array();
    const std::string server = serverOf({first, locked});
    const std::string twinServer = serverOf({blankFirst, locked});
    for (const auto& [statements, error, isCustom] : cases) {
        // The custom configuration clears each controller that it names: the first, here, to make a logical drive.
        const std::string slot1 =
            isCustom ? "Method= Custom / Controller= Slot 1 / Array= A / Drive= 1I:1:1 / LogicalDrive= 1 / "
                     : "Method= Auto / Controller= Slot 1 / ";
        SCOPED_TRACE(slot1 + statements);
        const std::string statementsRun = script("Action= Configure / " + slot1 + "Controller= Slot 2 / " + statements);
        CommandRunner tool(server);
        const Outcome outcome = tool.apply(statementsRun, {"-reset"});
        CommandRunner twin(twinServer);
        const Outcome onTwin = twin.apply(statementsRun);
        EXPECT_EQ(outcome.status, onTwin.status) << outcome;
        if (error != 0) {
            EXPECT_THAT(outcome.errorCodes(), ElementsAre(error)) << outcome;
            EXPECT_THAT(outcome.errors, Not(HasSubstr("cleared"))) << outcome;
            EXPECT_EQ(logicalDriveCounts(tool.machine()), logicalDriveCounts(json::parse(server))) << outcome;
            continue;
        }
        EXPECT_TRUE(outcome.isClean()) << outcome;
        EXPECT_EQ(countOf(requests(outcome), 0x1A), 1U) << outcome;
        EXPECT_EQ(logicalDriveShapes(tool), logicalDriveShapes(twin));
    }
}

/// The automatic configuration gives a locked later controller's boot password, with the login before it, before it
/// clears the first controller, as the custom one does: a password that the controller does not take ends the run with
/// nothing cleared, and one that it takes unlocks it once, and builds as without -reset.
TEST(EncryptionStatements, AnAutomaticResetGivesALaterControllersBootPasswordBeforeItClears)
{
    const LaterUnlocking cases[] = {
        {"ControllerPasswordUnlock= Wr0ng!boot", 3001},
        {kLaterLogin + "ControllerPasswordUnlock= Wr0ng!boot", 3001},
        {"ControllerPasswordUnlock= B00t!pass1", 0},
        {kLaterLogin + "ControllerPasswordUnlock= B00t!pass1", 0},
    };
    expectLaterUnlockingAsOnTheTwin(cases);
}

/// So too where the later controller's step sends something before its boot password, and the trial refuses nothing
/// without the password, in either configuration.
TEST(EncryptionStatements, AResetGivesALaterControllersBootPasswordBeforeItClearsWhateverTheStepSendsFirst)
{
    const std::string firmwareLock = kLaterLogin + "FirmwareLock= Lock / ControllerPasswordUnlock= ";
    const LaterUnlocking cases[] = {
        {firmwareLock + "Wr0ng!boot", 3001},
        {firmwareLock + "B00t!pass1", 0},
        {firmwareLock + "Wr0ng!boot", 3001, true},
        {firmwareLock + "B00t!pass1", 0, true},
    };
    expectLaterUnlockingAsOnTheTwin(cases);
}

/// After -reset's clearing, an express set-up that encodes in a later block finds the logical drives that the automatic
/// configuration of the blocks before has made: a controller without memory to transform them, or with too little for
/// the full stripe of one, does not encode it, and the set-up is refused before anything is sent, naming it, with the
/// error that the run gives on the blank twin. So it is of those that a later controller gains, and of those that the
/// custom configuration makes.
TEST(EncryptionStatements, AResetRefusesAnEncodingOfTheLogicalDrivesThatItMakesWhereNoneCanBe)
{
    const std::string automatic = "Action= Configure / Method= Auto / Controller= Slot 1 / ";
    const std::string encode = "AcceptEULA= Yes / ExpressLocalEncryption= EnableAndEncode";
    const std::string custom = "Action= Configure / Method= Custom / Controller= Slot 1 / Array= A / Drive= ";
    const std::string eight = "1I:1:1, 1I:1:2, 1I:1:3, 1I:1:4, 1I:1:5, 1I:1:6, 1I:1:7, 1I:1:8";
    const std::string next = "Controller= Slot 1 / ";
    const char* kept = R"({"logicalDrives": [{"number": 1, "raid": "1", "dataDrives": [0, 1], "sizeMiB": 1024}]})";
    json withoutMemory = controllerWith(kept, 4);
    withoutMemory["cache"] = {{"present", false}};
    const std::string unencodable = serverOf({withoutMemory});
    const std::string encodable = serverOf({controllerWith(kept, 4)});
    // Memory enough for the full stripe of a logical drive on fewer drives, and too little for the one that the
    // automatic configuration makes of all eight.
    json smallMemory = controllerWith(kept, 8);
    smallMemory["cache"] = {{"transformationSize", 1}};
    const std::string stripeTooLarge = serverOf({smallMemory});
    json later = smallMemory;
    later["slot"] = 2;
    later["logicalDrives"] = json::array();
    const std::string laterStripeTooLarge = serverOf({controllerWith(kept, 4), later});
    smallMemory["cache"]["transformationSize"] = 2;
    const std::string stripeFits = serverOf({smallMemory});
    const ResetCase cases[] = {
        {unencodable, automatic + "Controller= Slot 1 / " + encode, 3065, {}},
        {stripeTooLarge, automatic + "Controller= Slot 1 / " + encode, 3065, {}},
        {stripeFits, automatic + "Controller= Slot 1 / " + encode, 0, {}},
        // A later controller, which is not cleared, gains the logical drive whose full stripe is too large.
        {laterStripeTooLarge, automatic + "Controller= Slot 2 / Controller= Slot 2 / " + encode, 3065, {}},
        // So are the logical drives that the custom configuration makes.
        {stripeTooLarge, custom + eight + " / LogicalDrive= 1 / RAID= 6 / " + next + encode, 3065, {}},
        {stripeTooLarge, custom + "1I:1:1, 1I:1:2 / LogicalDrive= 1 / RAID= 1 / " + next + encode, 0, {}},
        // The first block's set-up comes before its automatic configuration, and finds nothing to encode.
        {unencodable, automatic + encode, 0, {}},
        {encodable, automatic + "Controller= Slot 1 / " + encode, 0, {}},
    };
    expectEachResetAsOnTheTwin(cases);
}

TEST(EncryptionStatements, TheBootPasswordUnlocksTheController)
{
    CommandRunner tool(setUpServer(R"("bootPassword": "B00t!secret", "locked": true)"));
    const Outcome wrong = tool.apply(script(kHead + "ControllerPasswordUnlock= Wr0ng!boot"));
    EXPECT_EQ(wrong.status, 185) << wrong;
    EXPECT_THAT(wrong.errorCodes(), testing::Contains(3001));

    const Outcome right = tool.apply(script(kHead + "ControllerPasswordUnlock= B00t!secret"));
    EXPECT_TRUE(right.isClean()) << right;
    EXPECT_EQ(countOf(requests(right), 0x1A), 1U);
    const std::vector<LoggedCommand> writes = right.writes();
    EXPECT_TRUE(std::ranges::any_of(writes, [](const LoggedCommand& command) {
        return command.opcode == kEncryption && command.line.find("length=4096") != std::string::npos;
    }));
    EXPECT_TRUE(keepsSecret(tool, right, {"B00t!secret", "Wr0ng!boot", "Off1cer!pw"}));
}

// A password that the controller does not take fails the login with its own reason; a login whose command fails is
// said as that, never as a wrong password.
TEST(EncryptionStatements, ALoginWhoseCommandFailsIsNotTakenForAWrongPassword)
{
    static constexpr unsigned kLoginRequest = 0x14;
    const std::string statements = script(kLogin + "EncryptionRekeyController= Yes");
    CommandRunner tool(setUpServer());
    const Outcome whole = tool.apply(statements);
    ASSERT_TRUE(whole.isClean()) << whole;
    const std::vector<LoggedCommand> writes = whole.writes();
    const auto login =
        std::ranges::find_if(writes, [](const LoggedCommand& command) { return requestOf(command) == kLoginRequest; });
    ASSERT_NE(login, writes.end()) << whole;

    tool.setMachine(setUpServer());
    const Outcome failed = tool.failingCommand(login->number).apply(statements);
    EXPECT_THAT(failed.errorCodes(), ElementsAre(3049)) << failed;
    EXPECT_THAT(failed.errors, HasSubstr("(3049) Encryption Login Failed. The login command has failed.")) << failed;
    EXPECT_THAT(failed.errors, Not(HasSubstr("invalid"))) << failed;

    tool.setMachine(setUpServer());
    const Outcome wrong = tool.apply(script(kHead + "EncryptionUser= Crypto / EncryptionPassword= Wr0ng!pw1"));
    EXPECT_THAT(wrong.errors, HasSubstr("(3049) Encryption Login Failed. The password supplied is invalid.")) << wrong;
}

// The capture of a controller that waits for its boot password holds statements that the locked controller refuses.
// -reset refuses them before it sends anything, and says what lifts the lock; with that in the script, it builds.
TEST(EncryptionStatements, AResetOfALockedControllerSaysWhatUnlocksIt)
{
    json controller = json::parse(setUpServer(R"("bootPassword": "B00t!secret", "locked": true)"))["controllers"][0];
    controller["logicalDrives"][1]["encryption"] = {{"encrypted", true}};
    CommandRunner tool(serverOf({controller}));
    const std::string capture = tool.capture();
    ASSERT_THAT(capture, HasSubstr("\nController= SLOT 1\n"));

    const Outcome refused = tool.apply(capture, {"-reset"});
    EXPECT_NE(refused.status, 0) << refused;
    EXPECT_THAT(refused.errors, HasSubstr("ENCRYPTION CONTROLLER LOCKED. The controller waits for its boot password, "
                                          "which ControllerPasswordUnlock= in the controller's section gives."))
        << refused;
    EXPECT_THAT(refused.writes(), IsEmpty()) << refused;
    // The refusal is the one that the locked controller gives blank, whether -reset clears it or a statement does: the
    // spare activation mode that the capture names is the one that the controller has, which is no change.
    json blank = controller;
    blank.erase("logicalDrives");
    const Outcome onTwin = CommandRunner(serverOf({blank})).apply(capture);
    EXPECT_EQ(refused.status, onTwin.status) << refused << onTwin;
    EXPECT_EQ(withoutChangesMade(refused.errors), withoutChangesMade(onTwin.errors));
    const Outcome byStatement = tool.apply(Common::replaceAll(
        capture, "\nController= SLOT 1\n", "\nController= SLOT 1\nClearConfigurationWithDataLoss= Yes\n"));
    EXPECT_EQ(byStatement.status, onTwin.status) << byStatement;
    EXPECT_THAT(byStatement.writes(), IsEmpty()) << byStatement;
    const std::string reconfigure = "Action= Reconfigure / Method= Custom / Controller= Slot 1 / ";
    const Outcome reconfigured = tool.apply(script(
        reconfigure + "ClearConfigurationWithDataLoss= Yes / PredictiveSpareActivation= Disable / ReadCache= 35"));
    const Outcome reconfiguredTwin =
        CommandRunner(serverOf({blank}))
            .apply(script(reconfigure + "PredictiveSpareActivation= Disable / ReadCache= 35"));
    EXPECT_EQ(reconfigured.status, reconfiguredTwin.status) << reconfigured << reconfiguredTwin;
    EXPECT_THAT(reconfigured.writes(), IsEmpty()) << reconfigured;
    // The clearing turns predictive spare activation off, so that mode, which the controller has before it, is a change
    // after it, which the locked controller refuses.
    json predictive = controller;
    predictive["parameters"] = {{"driveConfigurationFlags", 0x80}};
    CommandRunner predictiveTool(serverOf({predictive}));
    const Outcome predictiveRefused = predictiveTool.apply(
        script(reconfigure + "ClearConfigurationWithDataLoss= Yes / PredictiveSpareActivation= Enable"));
    EXPECT_THAT(predictiveRefused.errorCodes(), ElementsAre(3107)) << predictiveRefused;
    EXPECT_THAT(predictiveRefused.writes(), IsEmpty()) << predictiveRefused;

    const std::string unlocking = Common::replaceAll(capture, "\nController= SLOT 1\n",
                                                     "\nController= SLOT 1\nControllerPasswordUnlock= B00t!secret\n");
    const Outcome built = tool.apply(unlocking, {"-reset"});
    EXPECT_EQ(built.status, 0) << built;
}

} // namespace
