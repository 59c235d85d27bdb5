// The engine's tracing of the library's comparisons, seen by the mutator too (patch_mutator.h): the fuzz targets of
// device answers are linked with --wrap for each hook, so that the library's calls come here first. Each passes the
// call on to the engine as a tail call, so that the engine still sees the caller's address, which tells comparisons
// apart for its value profile. This file itself records no coverage, or each hook would trace itself.

#include "fuzz/patch_mutator.h"

#include <cstdint>

// Two bytes or two words that vary are compared mostly by the loops that compare texts, which are no limits: those
// hooks are not wrapped.
//
// The engine's names, which the linker's --wrap decides.
// NOLINTBEGIN(readability-identifier-naming,bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#define VXQDM_TRACE_COMPARISON(name, Type, firstIsFixed)                     \
    extern "C" void __real_##name(Type first, Type second);                  \
    extern "C" void __wrap_##name(Type first, Type second)                   \
    {                                                                        \
        if (Fuzz::comparisonsToNote != 0)                                    \
            Fuzz::noteComparison(first, second, sizeof(Type), firstIsFixed); \
        [[clang::musttail]] return __real_##name(first, second);             \
    }

VXQDM_TRACE_COMPARISON(__sanitizer_cov_trace_cmp4, std::uint32_t, false)
VXQDM_TRACE_COMPARISON(__sanitizer_cov_trace_cmp8, std::uint64_t, false)
VXQDM_TRACE_COMPARISON(__sanitizer_cov_trace_const_cmp1, std::uint8_t, true)
VXQDM_TRACE_COMPARISON(__sanitizer_cov_trace_const_cmp2, std::uint16_t, true)
VXQDM_TRACE_COMPARISON(__sanitizer_cov_trace_const_cmp4, std::uint32_t, true)
VXQDM_TRACE_COMPARISON(__sanitizer_cov_trace_const_cmp8, std::uint64_t, true)
// NOLINTEND(readability-identifier-naming,bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
