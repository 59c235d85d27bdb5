// Every payload of the controller command set. Where one family will do, include its header alone.
#pragma once

#include "commands/payloads/buffers.h"
#include "commands/payloads/cache.h"
#include "commands/payloads/controller_identity.h"
#include "commands/payloads/controller_settings.h"
#include "commands/payloads/enclosure.h"
#include "commands/payloads/encryption_requests.h"
#include "commands/payloads/encryption_status.h"
#include "commands/payloads/firmware_update.h"
#include "commands/payloads/inquiry.h"
#include "commands/payloads/logical_drive.h"
#include "commands/payloads/logical_drive_config.h"
#include "commands/payloads/monitoring.h"
#include "commands/payloads/nvram.h"
#include "commands/payloads/performance.h"
#include "commands/payloads/physical_drive.h"
#include "commands/payloads/subsystem.h"
