# Build rules shared by every deliverable.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Unloading a library must really unload it; GNU unique symbols pin it.
  add_compile_options(-fno-gnu-unique)
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Hardening of every library and program: stack canaries, checked string and
# memory calls where the optimiser can see the sizes (fortification needs
# optimisation, and the sanitizers check those calls themselves), read-only
# relocations bound at load time, and a position-independent program.
add_compile_options(-fstack-protector-strong)
if(NOT VARKELL_SANITIZE AND NOT VARKELL_FUZZ)
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
include(CheckPIESupported)
check_pie_supported()

if(VARKELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

include(VarkellPrecompiledHeaders)

set(VARKELL_PLUGIN_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/plugin_exports.map)

# varkell_plugin(<target> FOLDER <sub-folder> NAME <file name without .so>
#                SOURCES ... [LIBS ...])
# A run-time loaded library staged as <stage>/<folder>/<NAME>.so, exporting
# only what its sources mark with VARKELL_EXPORT.
function(varkell_plugin target)
  cmake_parse_arguments(ARG "" "FOLDER;NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${VARKELL_STAGE_DIR}/${ARG_FOLDER})
  # -Bsymbolic: a library's calls to its own exports never resolve to a
  # same-named export of the program or of another library.
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,-z,defs
    -Wl,--version-script=${VARKELL_PLUGIN_EXPORTS_MAP})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VARKELL_PLUGIN_EXPORTS_MAP})
  if(VARKELL_SANITIZE)
    # The sanitizer runtime comes from the program that loads the library.
    target_link_options(${target} PRIVATE -Wl,-z,undefs)
  endif()
  target_link_libraries(${target} PRIVATE varkell_interfaces ${ARG_LIBS})
endfunction()

# varkell_test(<target> SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest. Tests run with the staged
# program folder in VARKELL_STAGE and Qt on the offscreen platform.
function(varkell_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock
                        varkell_interfaces ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE VARKELL_STAGE="${VARKELL_STAGE_DIR}")
  # Test sources are not worth optimising: unoptimised, they build in half the
  # time (a third less under the sanitizers), and the libraries under test
  # keep the build's own optimisation.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-O0>)
  # Tests may export hooks (the user-dialog hook) that libraries find at run time.
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON VARKELL_TEST ON)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARKELL_STAGE=${VARKELL_STAGE_DIR}"
               TIMEOUT 300)
endfunction()
