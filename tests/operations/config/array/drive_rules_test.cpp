#include "operations/config/array/drive_rules.h"
#include "operations/config/array/reshape/filters.h"
#include "tests/operations/config/array/array_fixture.h"

using namespace Testing;
using namespace Interface::Vocabulary;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct DriveRules : ArrayTest {
    Numbers numbersOf(const Operations::PhysicalDrives& drives)
    {
        Numbers numbers;
        for (const auto& drive : drives)
            numbers.push_back(drive->GetDeviceNumber());
        return numbers;
    }

    Numbers unassignedCandidates()
    {
        return numbersOf(Operations::collectUnassignedCandidateDrives(array(), Operations::RequiredSize::UsedExtent,
                                                                      Operations::DriveInterface::Same));
    }
};

// The unassigned drives of a controller are remembered between the questions of its arrays; every change of a drive,
// of the controller or of the tree must be seen by the next question.
TEST_F(DriveRules, UnassignedCandidatesFollowEveryChangeOfTheTree)
{
    start(twoVolumes(6));
    ASSERT_THAT(unassignedCandidates(), ElementsAre(3, 4, 5));
    EXPECT_THAT(numbersOf(Operations::collectUnassignedDrives(controller())), ElementsAre(3, 4, 5));

    physicalDrive(3).SetAttribute(ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_SPARE);
    EXPECT_THAT(unassignedCandidates(), ElementsAre(4, 5));

    physicalDrive(4).SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED);
    EXPECT_THAT(numbersOf(Operations::collectUnassignedDrives(controller())), ElementsAre(5));

    physicalDrive(5).SetAttribute(ATTR_NAME_TOTAL_BLOCKS, "1");
    EXPECT_THAT(unassignedCandidates(), IsEmpty());
    EXPECT_THAT(Operations::AllowMoveArrayFilter().Apply(array()),
                IsRefused(ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE));

    reenumerate();
    EXPECT_THAT(unassignedCandidates(), ElementsAre(3, 4, 5));
    EXPECT_TRUE(Operations::AllowMoveArrayFilter().Apply(array()));

    const auto drive = physicalDrive(4).GetOwner();
    drive->GetParent()->RemoveDevice(drive);
    EXPECT_THAT(unassignedCandidates(), ElementsAre(3, 5));
}

} // namespace
