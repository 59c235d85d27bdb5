# Language, warnings, sanitizers, and the tools that make a rebuild quick.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The warnings of another compiler, or of another optimisation level, need not stop a user's or a packager's build;
# the presets and CI turn every warning into an error.
set(warnings -Wall -Wextra -Wshadow)
if(VXQDM_WERROR)
    list(APPEND warnings -Werror)
endif()
# Table rows and designated initialisers leave trailing members at their defaults on purpose.
add_compile_options(${warnings} -Wno-missing-field-initializers)

# GCC 12 at -O2 reports writes past the end of std::string and of payload buffers that it inlined
# wrongly (its bounds are those of an empty object), and at -O3 overlapping copies in the concatenation
# of two std::string; GCC 13 no longer does.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
endif()

# An operation overrides the overloads for its own device classes and is meant to hide the rest.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 13)
    add_compile_options(-Wno-overloaded-virtual)
endif()

if(VXQDM_SANITIZERS)
    add_compile_options(-fsanitize=${VXQDM_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VXQDM_SANITIZERS})
    # GCC records each dereference for these checks, which quadruples the programs and the start-up time of every test.
    # AddressSanitizer finds a bad pointer without them.
    # ThreadSanitizer finds nothing in a program that is not position-independent.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VXQDM_SANITIZERS MATCHES "thread")
        add_compile_options(-fno-sanitize=null,alignment,vptr,pointer-overflow -fno-pie)
        add_link_options(-no-pie)
    endif()
endif()

# Every library records the coverage that guides the fuzzing engine; only the fuzz targets link the engine itself.
if(VXQDM_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    # For code that is not what is fuzzed. The sanitizer itself stays on, as the precompiled headers were built with it.
    set(VXQDM_NO_COVERAGE -fno-sanitize-coverage=inline-8bit-counters,indirect-calls,trace-cmp,pc-table,stack-depth)
endif()

# ccache serves a compile that uses a precompiled header only if it may pass over the header's own macros and time
# stamps, as its manual asks; by default it compiles every one of them afresh. The sloppiness is set for the project's
# own compiles alone, beside what the user's configuration already allows.
find_program(CCACHE ccache)
if(CCACHE)
    execute_process(COMMAND ${CCACHE} --get-config sloppiness OUTPUT_VARIABLE sloppiness ERROR_QUIET)
    string(REGEX REPLACE "[ \n]+" "" sloppiness "${sloppiness}")
    if(sloppiness)
        string(APPEND sloppiness ",")
    endif()
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=${sloppiness}pch_defines,time_macros ${CCACHE})
    # Clang writes the time of each header into the precompiled one, which makes every build's header another, and
    # every compile that uses it a miss.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    endif()
endif()

find_program(MOLD mold)
if(MOLD AND VXQDM_TESTS)
    add_link_options(-fuse-ld=mold)
endif()

# Thin archives name their objects instead of copying them.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <OBJECTS>")
