# Fails when the program would let the environment choose one of its
# libraries: users.so must not be a load-time dependency (it is opened by its
# absolute path), and any run path must be DT_RPATH, not DT_RUNPATH.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf -d ${PROGRAM} failed")
endif()
if(dynamic MATCHES "\\(NEEDED\\)[^\n]*users\\.so")
  message(FATAL_ERROR "the program needs users.so at load time:\n${dynamic}")
endif()
if(dynamic MATCHES "\\(RUNPATH\\)")
  message(FATAL_ERROR "the program has a RUNPATH, which LD_LIBRARY_PATH overrides:\n${dynamic}")
endif()
message(STATUS "no users.so dependency and no RUNPATH")
