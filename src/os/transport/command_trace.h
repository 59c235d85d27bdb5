#pragma once

#include "os/device_address.h"
#include "os/requests.h"

/// One line of the debug log before each command and one after it. No text is built while the log has no sink.
namespace Core::SysMod {

using namespace Interface::SysMod::Command;

bool isTraceEnabled();

void traceBmicRequest(const BMICRequest& request);
void traceBmicResult(const BMICRequest& request, bool delivered);

void traceScsiRequest(const SCSIRequest& request);
void traceScsiResult(const SCSIRequest& request, bool delivered);

void traceZcissRequest(const SCSIRequest& request);
void traceZcissResult(const SCSIRequest& request, bool delivered, int openError);

void traceCsmiRequest(const CsmiAddress& target, const SCSIRequest& request);
void traceCsmiResult(const SCSIRequest& request, bool delivered);

} // namespace Core::SysMod
