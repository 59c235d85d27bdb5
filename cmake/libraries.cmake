# How a folder becomes a library and a main file a program.

set(VXQDM_STANDARD_HEADERS
    <algorithm> <array> <cstdint> <cstring> <functional> <list> <map> <memory> <mutex> <optional> <set> <span>
    <string> <string_view> <utility> <vector>)

# What nearly every operation includes.
set(VXQDM_DEVICE_HEADERS
    <commands/bmic/controller_commands.h> <common/text.h> <core/device_queries.h> <core/operation.h>
    <interface/vocabulary.h> <schema/array/array.h> <schema/array/logical_drive.h>
    <schema/controller/array_controller.h> <schema/drive/physical_drive.h>)

set(VXQDM_EMPTY_SOURCE ${PROJECT_BINARY_DIR}/empty.cpp)
file(CONFIGURE OUTPUT ${VXQDM_EMPTY_SOURCE} CONTENT "")

# Each set of headers is compiled once.
add_library(standard_headers OBJECT ${VXQDM_EMPTY_SOURCE})
target_precompile_headers(standard_headers PRIVATE ${VXQDM_STANDARD_HEADERS})
add_library(device_headers OBJECT ${VXQDM_EMPTY_SOURCE})
target_include_directories(device_headers PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_precompile_headers(device_headers PRIVATE ${VXQDM_STANDARD_HEADERS} ${VXQDM_DEVICE_HEADERS})

# vxqdm_library(<name> <folder> <dependency>...): every source below the folder, apart from a main.cpp.
function(vxqdm_library name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${sources} ${VXQDM_EMPTY_SOURCE})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    if(NOT folder MATCHES "^src/")
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    endif()
    target_link_libraries(${name} PUBLIC ${ARGN})
    if(name STREQUAL "operations")
        target_precompile_headers(${name} REUSE_FROM device_headers)
    else()
        target_precompile_headers(${name} REUSE_FROM standard_headers)
    endif()
endfunction()

# vxqdm_program(<name> <main file> <library> [<further sources>...])
function(vxqdm_program name main library)
    add_executable(${name} ${main} ${ARGN})
    target_link_libraries(${name} PRIVATE ${library})
endfunction()
