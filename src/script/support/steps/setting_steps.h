#pragma once

// Single settings of controllers, ports, arrays and logical drives. Values are those that statements hold. False means
// that one error has been reported. The caller reenumerates, unless said otherwise.

#include "core/fwd.h"

#include <string>

class CError;
struct CommandType;

// Where `judged` is given, the operation is judged by it in place of the tree, as a trial before a change judges it,
// and nothing is sent.

/// Does nothing without a statement.
[[nodiscard]] bool setSpareMode(const Core::DevicePtr& controller, const CommandType* statement, CError& errors,
                                const Core::FilterReturn* judged = nullptr);

[[nodiscard]] bool setHbaMode(const Core::DevicePtr& controller, const std::string& enabled, CError& errors);
/// Reports a refusal of the HBA mode as setHbaMode reports it. Whether `judged` takes it.
[[nodiscard]] bool judgeHbaMode(const Core::FilterReturn& judged, CError& errors);
[[nodiscard]] bool setPortMode(const Core::DevicePtr& port, const std::string& mode, CError& errors);

/// An empty text leaves its setting alone. Without `parallelCount` the count that the tree shows is sent, to stay: the
/// caller reads the controller again first where an earlier statement may have changed it.
[[nodiscard]] bool setSurfaceScanParameters(const Core::DevicePtr& controller, const std::string& delay,
                                            const std::string& extendedDelay, const std::string& parallelCount,
                                            CError& errors, const Core::FilterReturn* judged = nullptr);

/// `number` counts from 1.
[[nodiscard]] bool reorderLogicalDrive(const Core::DevicePtr& controller, const Core::DevicePtr& logicalDrive,
                                       const std::string& number, CError& errors);

// The acceleration of an array's logical drives. These only warn where it cannot be set, also where the array could
// not be read to tell, and never stop the run.

/// For a new logical drive. Turning off what the array does not have deserves no warning.
void setLogicalDriveAcceleration(const Core::DevicePtr& array, const std::string& mode, CError& errors);
void applyLogicalDriveAcceleration(const Core::DevicePtr& array, const CommandType& statement, CError& errors);
/// Warns that the acceleration is refused for what `judged` says, as the two above warn.
void reportAccelerationRefused(const Core::FilterReturn& judged, CError& errors);
