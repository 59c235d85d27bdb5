#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "tests/support/encryption.h"

using namespace Interface::Vocabulary;
using namespace Testing;
using testing::IsEmpty;

namespace {

struct PlaintextVolume : EncryptionTest {
    PlaintextVolume() { start(encryptedMachine()); }

    Core::OperationReturn createPlaintext(Arguments arguments = {})
    {
        arguments.push_back(
            {ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME, ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE});
        arguments.push_back({ATTR_NAME_RAID, ATTR_VALUE_RAID_1});
        arguments.push_back({ATTR_NAME_STRIPE_SIZE, "128"});
        arguments.push_back({ATTR_NAME_USEABLE_BLOCKS, "816000"});
        return perform(array(), OPERATION_WRITE_CREATE_LOGICAL_DRIVE, arguments);
    }
};

TEST_F(PlaintextVolume, IsMadeUnderALoginOfItsOwn)
{
    ASSERT_THAT(createPlaintext({{ATTR_NAME_ENCRYPTION_PASSWORD, kOfficerPassword}}), Succeeds());

    EXPECT_FALSE(volumeCrypto(2).encrypted);
    EXPECT_TRUE(volumeCrypto(0).encrypted);
    EXPECT_FALSE(service().isLoggedIn());
}

TEST_F(PlaintextVolume, IsNotWrittenWithAWrongPasswordOrAnExpiredLogin)
{
    EXPECT_THAT(createPlaintext({{ATTR_NAME_ENCRYPTION_PASSWORD, "Wr0ng!pass"}}),
                FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD));

    logIn();
    passSeconds(1200);
    EXPECT_THAT(createPlaintext(), FailsWith(ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT));

    EXPECT_EQ(simController().logicalDrives.size(), 2U);
}

/// The key change that makes the volume plaintext takes the right to rekey: the creation asks the role for it before
/// it writes anything, and a role table that cannot be read says nothing of it either way.
TEST_F(PlaintextVolume, IsNotWrittenWhereTheRoleMayNotChangeKeys)
{
    logIn(EncryptionRole::User);
    clearCommands();
    EXPECT_THAT(createPlaintext(), FailsWith(ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE));
    EXPECT_THAT(commands(anyWrite()), IsEmpty());

    crypto().userRights |= static_cast<std::uint32_t>(RoleCapability::Rekey);
    fail(encryptionPage(2));
    const Core::OperationReturn unread = createPlaintext();
    EXPECT_FALSE(unread.IsSuccess());
    EXPECT_TRUE(unread.IsReadFailed());
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
    EXPECT_EQ(simController().logicalDrives.size(), 2U);

    clearFaults();
    ASSERT_THAT(createPlaintext(), Succeeds());
    EXPECT_FALSE(volumeCrypto(2).encrypted);
}

} // namespace
