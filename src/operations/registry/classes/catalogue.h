#pragma once

// Every operation class, listed once, in the file of its area. The tables in runs/ refer to a class by the name that it
// reports, so they need not include it.

#include "core/operation_registry.h"

#include <vector>

namespace Operations {

using CreatorPtr = std::shared_ptr<DeviceOperationCreatorBase>;
using CreatorList = std::vector<CreatorPtr>;

template <typename Operation>
CreatorPtr creatorOf()
{
    return std::make_shared<DeviceOperationCreator<Operation>>();
}

CreatorList controllerDiscoveryClasses();
CreatorList deviceDiscoveryClasses();
CreatorList informationClasses();
CreatorList rawCommandClasses();
CreatorList logicalDriveClasses();
CreatorList arrayClasses();
CreatorList transformationClasses();
CreatorList mirrorClasses();
CreatorList cacheClasses();
CreatorList controllerSettingClasses();
CreatorList driveClasses();
CreatorList encryptionClasses();
CreatorList flashClasses();
CreatorList diagnosticClasses();
CreatorList undoClasses();

/// The classes of all areas.
CreatorList allClasses();

/// Null when no class reports that name.
CreatorPtr findCreator(std::string_view operationName);

} // namespace Operations
