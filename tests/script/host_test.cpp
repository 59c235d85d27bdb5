#include "script/host.h"
#include "tests/support/simulated_server.h"

namespace {

using Host = Testing::SimulatedServerTest;

TEST_F(Host, NamesTheSystemTheNodeAndTheReleaseThatThePlatformReports)
{
    EXPECT_EQ(QDMCOMMON::getOperatingSystemName(), "Linux");
    EXPECT_EQ(QDMCOMMON::getHostName(), "simulated");
    EXPECT_EQ(QDMCOMMON::getKernelRelease(), "6.1.0");
}

} // namespace
