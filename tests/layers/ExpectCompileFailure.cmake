# cmake -DBUILD_DIR=<build tree> -DTARGET=<probe> -DREFUSED_FILE=<path> -DEXPECTED=<text> -P ExpectCompileFailure.cmake
# Builds <probe> and passes when its compile fails with <text> in the compiler's output. The refused
# header has to exist: a header missing from the sources would fail the compile for the wrong reason.
if(NOT EXISTS "${REFUSED_FILE}")
    message(FATAL_ERROR "${REFUSED_FILE} does not exist: the probe cannot show that the include is refused")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} compiled: the include it makes across the layer order was let through")
endif()
string(FIND "${output}" "${EXPECTED}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed, but not with \"${EXPECTED}\":\n${output}")
endif()
message(STATUS "${TARGET}: refused (${EXPECTED})")
