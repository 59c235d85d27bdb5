#include "os/discovery/adapters/adapter_node.h"
#include "os/file_system_entry.h"

#include "tests/support/simulated_server.h"

using namespace Core::SysMod;
using Search = FileSystemEntry::Search;

namespace {

struct FileSystem : Testing::SimulatedServerTest {};

TEST_F(FileSystem, SearchesTryChildrenFirstAndNeverEnterLinks)
{
    host().files = {{"/t/a/hit1", ""}, {"/t/a/hit2", ""}, {"/t/b/hit3", ""}, {"/t/hit4", ""}, {"/u/hit5", ""}};
    host().links = {{"/t/b/link", "/u"}};
    const FileSystemEntry top("/t");

    EXPECT_EQ(top.findFirst("hit*", Search::Recursive).value().path(), "/t/hit4");
    EXPECT_EQ(top.findAll("hit*").size(), 1U);
    EXPECT_EQ(top.findAll("hit*", Search::Recursive).size(), 4U);
    EXPECT_EQ(top.findAll("hit*", Search::Recursive, FileSystemEntry::Matches::FirstOfEachDirectory).size(), 3U);

    const FileSystemEntry throughLink("/t/b/link/hit5");
    EXPECT_EQ(throughLink.depth(), 2U);
    EXPECT_EQ(throughLink.ancestor(1), "/u");
    EXPECT_EQ(throughLink.ancestor(5), "/");
}

TEST_F(FileSystem, FindsAdapterNodesInTheLayoutsOfOlderKernels)
{
    host().files = {{"/z/disk0/block:zciss!c2d0", ""},
                    {"/n/block/nvme3n1/size", ""},
                    {"/s/disk/type", "0\n"},
                    {"/s/raid/type", "12\n"}};
    host().links = {{"/s/disk/generic", "../class/sg1"}, {"/s/raid/generic", "../class/sg2"}};

    EXPECT_EQ(findAdapterNode(FileSystemEntry("/z"), "zciss"), "/dev/zciss/c2d0");
    EXPECT_EQ(findAdapterNode(FileSystemEntry("/n"), "nvme"), "/dev/nvme3");
    EXPECT_EQ(findAdapterNode(FileSystemEntry("/s"), "vxkv"), "/dev/sg2");
    EXPECT_EQ(findAdapterNode(FileSystemEntry("/z"), "vxkv"), "");
}

} // namespace
