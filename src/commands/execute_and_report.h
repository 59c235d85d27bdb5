#pragma once

class BmicCommand;
class BMICDevice;
class ScsiCommand;
class SCSIDevice;

namespace Core {
class OperationReturn;
}

/// Executes `command` and, if it fails, writes its status and the details into `result`.
///
/// The first failure of a run stands: when `result` is no longer a success, nothing is sent and the answer is TRUE.
/// So false means "this call added a failure". Unless `result` is known to have been a success before the call, test
/// `result.IsSuccess()` before reading what the command brought.
bool executeAndReport(BmicCommand& command, BMICDevice& device, Core::OperationReturn& result);
bool executeAndReport(ScsiCommand& command, SCSIDevice& device, Core::OperationReturn& result);
