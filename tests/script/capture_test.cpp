// The model and its sections, for devices in states that the simulated server does not reach.

#include "common/xml/parser.h"
#include "core/device_association.h"
#include "script/capture/capture.h"
#include "script/capture/debug_listing.h"
#include "script/capture/left_out_marks.h"
#include "script/model/controller.h"
#include "script/model/drive_listings.h"
#include "tests/script/stand_in_device.h"

#include <gmock/gmock.h>

using namespace Interface::Vocabulary;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using Testing::StandInDevice;

namespace {

using Values = StandInDevice::Values;
using StandIn = std::shared_ptr<StandInDevice>;

/// One that takes every setting, so that the capture writes them all as statements.
StandIn controllerWith(const Values& values = {})
{
    StandIn device = StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, values);
    if (!device->HasAttribute(ATTR_NAME_SLOT))
        device->SetAttribute(ATTR_NAME_SLOT, "3");
    for (const char* operation :
         {OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR, OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS,
          OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS})
        device->offer(operation);
    return device;
}

StandIn addDrive(const StandIn& controller, int bay, const Values& values = {})
{
    StandIn drive = controller->addChild(
        ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
        {{ATTR_NAME_BOX, "1"},
         {ATTR_NAME_BAY, std::to_string(bay)},
         {ATTR_NAME_TOTAL_BLOCKS, "585937500"},
         {ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS},
         {ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE},
         {ATTR_NAME_STAMPED, ATTR_VALUE_STAMPED_NO}});
    for (const auto& [name, value] : values)
        drive->SetAttribute(name, value);
    return drive;
}

void associate(const StandIn& owner, const char* name, const Core::DeviceList& drives)
{
    const auto association = std::make_shared<Core::DeviceAssociation>(name);
    for (const Core::DevicePtr& drive : drives)
        association->AddDevice(drive);
    owner->AddAssociation(association);
}

std::string ini(const Controller& controller)
{
    return captureText({&controller, 1}, CaptureForm::Ini);
}

std::string xml(const Controller& controller)
{
    return captureText({&controller, 1}, CaptureForm::Xml);
}

TEST(ControllerModel, IsNamedByItsLocationOrItsSerialText)
{
    const Controller controller(controllerWith({{ATTR_NAME_CONTROLLER_SERIAL_NUMBER, "ABC123  "}}));

    for (const char* reference : {"slot 3", " SLOT 3 ", "S L O T3", "serialnumber abc123", " "})
        EXPECT_TRUE(controller.matches(reference)) << reference;
    for (const char* reference : {"SLOT 4", "SLOT 33", "ABC123", "SerialNumberABC123"})
        EXPECT_FALSE(controller.matches(reference)) << reference;
}

TEST(ControllerModel, IsPlacedAndOrderedByItsCabinet)
{
    const Controller first(controllerWith({{ATTR_NAME_IO_CABINET, "2"}, {ATTR_NAME_IO_CHASSIS, "5"}}));
    const Controller second(controllerWith({{ATTR_NAME_IO_CABINET, "10"}, {ATTR_NAME_IO_CHASSIS, "5"}}));

    EXPECT_EQ(first.m_locationText, "IOCABINET 2,IOBAY ,IOCHASSIS 5,SLOT 3");
    EXPECT_TRUE(Controller::SortPredicate(first, second));
    EXPECT_FALSE(Controller::SortPredicate(second, first));
}

TEST(CaptureSections, AControllerThatMayNotBeConfiguredGetsNoStatement)
{
    const std::pair<const char*, const char*> states[] = {
        {ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION, "APPLICATION UPGRADE REQUIRED"},
        {ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED, "INCOMPATIBLE CACHE MODULE"},
        {ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE, "unsupported mode"},
    };
    for (const auto& [state, warning] : states) {
        const Controller controller(
            controllerWith({{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK}, {ATTR_NAME_CONTROLLER_STATE, state}}));

        EXPECT_THAT(ini(controller), AllOf(HasSubstr(warning), EndsWith("; SSDFendrel Not Supported\n")));
        EXPECT_THAT(xml(controller),
                    AllOf(HasSubstr(warning), EndsWith(".-->\n</Controller>\n\n</Config.document>\n")));
    }
}

// Every reason for which the arrays are not looked for is said where they are left out, and no drive is unassigned.
TEST(CaptureSections, SaysWhyTheArraysAreLeftOut)
{
    const Values readFailed = {
        {ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK},
        {ATTR_NAME_CONTROLLER_STATE, ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR}};
    const struct {
        const char* reason;
        Values state;
        const char* warning;
    } reasons[] = {
        {ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK,
         {},
         "Warning: The controller status is not OK, so its arrays could not be read."},
        // Its status is not OK only because a read of it failed.
        {ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK, readFailed,
         "Warning: A read of the controller failed, so its arrays could not be read."},
        {ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE,
         {},
         "Warning: Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot."},
        {ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS,
         {},
         "Warning: The controller has connected physical drives with mismatched port modes."},
    };
    for (const auto& [reason, state, warning] : reasons) {
        SCOPED_TRACE(warning);
        const StandIn device = controllerWith(state);
        device->offer(OPERATION_DISCOVER_ARRAYS, Core::unavailable(reason));
        Controller controller(device);
        controller.m_unassignedDrives = {"a"};

        EXPECT_TRUE(leavesArraysOut(controller));
        EXPECT_THAT(ini(controller),
                    AllOf(HasSubstr("; " + std::string(warning) + "\n"), Not(HasSubstr("Unassigned"))));
        EXPECT_THAT(xml(controller),
                    AllOf(HasSubstr("\t<!-- " + std::string(warning) + " -->\n"), Not(HasSubstr("Unassigned"))));
    }
}

TEST(CaptureSections, WordsTheStateOfAController)
{
    const struct {
        Values values;
        const char* ini;
        const char* xml;
    } cases[] = {
        {{{ATTR_NAME_HAS_SPLITCACHE, ATTR_VALUE_HAS_SPLITCACHE_TRUE},
          {ATTR_NAME_CACHE_SIZE_READ, "75"},
          {ATTR_NAME_CACHE_SIZE_WRITE, "300"}},
         "; ReadCache= 37\n; WriteCache= 150\n",
         "\t<!-- ReadCache 37 -->\n\t<!-- WriteCache 150 -->\n"},
        {{{ATTR_NAME_CACHE_RATIO, "ATTR_VALUE_CACHE_RATIO_25_75"}, {ATTR_NAME_CACHE_ARRAY_COUNT, "1"}},
         "SLOT 3\nRebuildPriority",
         " -->\n\t<RebuildPriority>"},
        {{{ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "1"}, {ATTR_NAME_SURFACE_ANALYSIS_DELAY, "0"}},
         "SurfaceScanMode= High\n",
         "<SurfaceScanMode>High</SurfaceScanMode>\n</Controller>"},
        {{{ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_MERRADO_AHCI},
          {ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED, "0"}},
         "RebuildPriority= \nSurfaceScanMode= Disabled\n",
         "<ExpandPriority>"},
        {{{ATTR_NAME_POWER_MODE_SUPPORTED, ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE},
          {ATTR_NAME_POWER_MODE_OPERATIONAL, ATTR_VALUE_POWER_MODE_LOW_AUTOMATED},
          {ATTR_NAME_POWER_MODE_CONFIGURED, ATTR_VALUE_POWER_MODE_PERFORMANT}},
         "; PowerMode= Balanced; MaxPerformance is configured, pending a reboot\n",
         "\t<!-- PowerModeOperational= Balanced -->\n\t<!-- PowerModeConfigured= MaxPerformance -->\n"},
        {{{ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE},
          {ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE}},
         "Controller= SLOT 3\n; Encryption Parameters:\n; \tEncryption= Enable\n"
         "; \tEncryptionCryptoPasswordSet= xxxxxxxxxx\n; \tEncryptionMasterKey= xxxxxxxxxx\n"
         "; \tEncryptionKeyManager= Remote\n; \tAllowPlainText= False\n",
         "\t<!-- Encryption= Enable -->\n\t<!-- EncryptionKeyManager= Remote -->\n\t<!-- AllowPlainText= False-->\n"},
        // Whether encryption was set up in express mode is told by a read that failed.
        {{{ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE}},
         "Controller= SLOT 3\n; Encryption Parameters:\n; Encryption could not be read\nRebuildPriority",
         "\t<!-- Encryption could not be read -->\n"},
        // Whether HBA mode is set to start at the next reboot is read apart, and that read failed.
        {{{ATTR_NAME_HBA_MODE_SUPPORTED, ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE}},
         "; HBAMode could not be read\n; DriverName",
         "\t<!-- HBAMode could not be read -->\n"},
        {{{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA}, {ATTR_NAME_MARKETING_NAME, "M"}},
         "QEL M (HBA mode), ",
         "FirmwareVersion  -->\n</Controller>"},
    };
    for (const auto& row : cases) {
        const Controller controller(controllerWith(row.values));
        EXPECT_THAT(ini(controller), HasSubstr(row.ini));
        EXPECT_THAT(xml(controller), HasSubstr(row.xml));
    }
}

TEST(CaptureSections, ListsDrivesFiveToALineAndEndsWithInitiatorsAndPorts)
{
    const StandIn device =
        controllerWith({{ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}});
    device->addChild(ATTR_VALUE_TYPE_PORT,
                     {{ATTR_NAME_PORT_NAME, "1I"}, {ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_HBA}});
    Controller controller(device);
    controller.m_unassignedDrives = {"a", "b", "c", "d", "e", "f"};
    controller.addInitiator(device);
    controller.addInitiator(device);
    controller.m_initiators[1].m_connectionName = "host";

    EXPECT_THAT(ini(controller), EndsWith("; Unassigned Drives\n; a, b, c, d, e\n; f\n"
                                          "\n; HBA SSP Specifications\nHBA_WW_ID= \nConnectionName= host\nHostMode= \n"
                                          "\n; PORT Specifications\nPort=1I\nPortMode= HBA\n"));
    EXPECT_THAT(xml(controller),
                HasSubstr("\t<!-- Unassigned Drives a, b, c, d, e, f -->\n"
                          "\n<!-- HBA SSP Specifications -->\n<Initiator>\n\t<HBA_WW_ID></HBA_WW_ID>\n"
                          "\t<ConnectionName>host</ConnectionName>\n\t<HostMode></HostMode>\n</Initiator>\n"
                          "\n<!-- PORT Specifications -->\n<Port ID=\"1I\">\n\t<PortMode>HBA</PortMode>\n</Port>\n"));
    EXPECT_THAT(debugListing(controller), HasSubstr("\t<UnassignedDrives Count=\"6\">\n\t\t<PhysicalDrive>a<"));
}

TEST(CaptureSections, BothFormsKeepTheCachingOfACachedVolumeAndItsCache)
{
    const StandIn device = controllerWith();
    device
        ->addChild(ATTR_VALUE_TYPE_ARRAY,
                   {{ATTR_NAME_ACCELERATION_MODE, ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH}})
        ->addChild(ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                   {{ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
                    {ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE},
                    {ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED},
                    {ATTR_NAME_IS_VOLUME_HIDDEN, ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE},
                    {ATTR_NAME_RAID, ATTR_VALUE_RAID_0},
                    {ATTR_NAME_USEABLE_BLOCKS, "20971520"}});
    device->addChild(ATTR_VALUE_TYPE_ARRAY, {{ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}})
        ->addChild(ATTR_VALUE_TYPE_LOGICAL_DRIVE, {{ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE},
                                                   {ATTR_NAME_DRIVE_NUMBER, "1"},
                                                   {ATTR_NAME_PRIMARY_LUN, "0"},
                                                   {ATTR_NAME_RAID, ATTR_VALUE_RAID_0},
                                                   {ATTR_NAME_USEABLE_BLOCKS, "4194303"}});
    const Controller controller(device);

    EXPECT_THAT(
        ini(controller),
        AllOf(HasSubstr("Specifications (This drive is hidden from the OS)\nLogicalDrive= 1\n"),
              HasSubstr("Caching= Enabled\n"), HasSubstr("SSDFendrel= Enable\n"),
              EndsWith("GBytes\n\n; Caching Logical Drive Specifications\nCachingLogicalDrive= 2\n"
                       "CachedLogicalDrive= 1\nCacheWritePolicy= \nRAID= 0\nSize= 2047\n; SizeBlocks= 4194303\n")));
    EXPECT_THAT(xml(controller), AllOf(HasSubstr("\t\t\t<Caching>Enabled</Caching>\n"),
                                       HasSubstr("\t\t</CachingLogicalDrive>\n\t</CachingArray>\n")));
}

TEST(CaptureSections, LeavesOutADriveTypeThatWouldNotSelectTheDrives)
{
    const Values drives[] = {
        {{ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SAS_LOGICAL}},
        {{ATTR_NAME_INTERFACE, "an interface of the future"}},
        {{ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, "shingled"}},
    };
    for (const Values& drive : drives) {
        const StandIn device = controllerWith();
        associate(device->addChild(ATTR_VALUE_TYPE_ARRAY), ASSOCIATION_DATA_DRIVE, {addDrive(device, 1, drive)});

        EXPECT_THAT(xml(Controller(device)), AllOf(HasSubstr("<Drive>1:1</Drive>"), Not(HasSubstr("<DriveType>"))));
    }
}

// The marks of the XML form are its comments as the reading sees them: a "<!--" within a quoted value opens none,
// whether it holds a mark or would hide one that follows it up to its "-->".
TEST(CaptureSections, FindsTheMarksOfTheXmlFormAmongItsCommentsOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a><!-- Drive could not be read --></a>", "Drive could not be read"},
        {"<a>\n<!--Array B could not be read-->\n<b/></a>", "Array B could not be read"},
        {"<a x=\"<!--\"><!-- Logical Drive 2 could not be read --></a>", "Logical Drive 2 could not be read"},
        {"<a x='<!-- -->'/><!-- Caching could not be read -->", "Caching could not be read"},
        {"<a x=\"<!-- Drive could not be read -->\"></a>", nullptr},
        {"<a><!-- Array Status could not be read --><!-- Array Free Space could not be read --></a>", nullptr},
        {"<a><!-- Drive could not be read", nullptr},
    };
    for (const auto& [text, mark] : cases) {
        std::vector<std::string> comments;
        Common::XmlParser::parse(text, std::make_shared<Common::XmlElement>(""), &comments);
        const std::optional<std::string> found = LeftOutMarks::firstXmlMark(comments);
        if (mark) {
            EXPECT_EQ(found, mark) << text;
        } else {
            EXPECT_EQ(found, std::nullopt) << text;
        }
    }
}

TEST(DriveListings, TellWhatIsWrongWithADrive)
{
    const StandIn device = controllerWith();
    const StandIn array = device->addChild(ATTR_VALUE_TYPE_ARRAY);
    associate(array, ASSOCIATION_SPARE_DRIVE,
              {addDrive(device, 1, {{ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}}),
               addDrive(device, 2,
                        {{ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL}})});

    EXPECT_THAT(getAssociatedDriveIds(array, ASSOCIATION_SPARE_DRIVE, DriveEntry::WithDetails),
                ElementsAre("1:1 (300 GB, SAS)Predictive Failure", "1:2 (300 GB, SAS)"));
    EXPECT_THAT(
        getAuthenticationComments(array),
        ElementsAre(
            "; The spare hard drive located at: 1:2 could not be authenticated as a genuine QEL hard drive.\n"));
}

TEST(DriveListings, OnlyTheDedicatedSparesOfOtherArraysCanBeShared)
{
    const StandIn device = controllerWith();
    int bay = 0;
    for (const auto& [label, mode] : Values{{"A", ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED},
                                            {"B", ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED},
                                            {"C", ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING}})
        associate(device->addChild(ATTR_VALUE_TYPE_ARRAY,
                                   {{ATTR_NAME_ARRAY_LABEL, label}, {ATTR_NAME_SPARE_REBUILD_MODE, mode}}),
                  ASSOCIATION_SPARE_DRIVE, {addDrive(device, ++bay)});

    EXPECT_THAT(getArraySpareIds(device, "A"), ElementsAre("1:2"));
}

TEST(DriveListings, OnlyAControllerInHbaModeListsItsHbaDrives)
{
    const StandIn device = controllerWith();
    addDrive(device, 1, {{ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_HBA_MODE}});
    addDrive(device, 2, {{ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNASSIGNED}});
    EXPECT_THAT(getHbaModeDriveIds(device), testing::IsEmpty());

    device->SetAttribute(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
    EXPECT_THAT(getHbaModeDriveIds(device), ElementsAre("1:1 (300 GB, SAS)"));
    EXPECT_THAT(getUnassignedDriveIds(device), ElementsAre("1:2"));
}

} // namespace
