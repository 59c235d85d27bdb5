#pragma once

// The rules of availability that operations share. Chain them with Core::FilterReturn::require.

#include "operations/registry/filters/cache_filters.h"
#include "operations/registry/filters/controller_filters.h"
#include "operations/registry/filters/creation_filters.h"
#include "operations/registry/filters/deletion_filter.h"
#include "operations/registry/filters/drive_type_filters.h"
#include "operations/registry/filters/encryption_filters.h"
#include "operations/registry/filters/mirror_filters.h"
#include "operations/registry/filters/transformation_filters.h"
