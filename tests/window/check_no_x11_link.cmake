# The launcher loads libX11 at run time; linking it would stop the launcher from starting
# where the library is missing. Variables: READELF, PROGRAM.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${PROGRAM}")
endif()
if(NOT dynamic MATCHES "NEEDED")
    message(FATAL_ERROR "no dynamic section read from ${PROGRAM}")
endif()
if(dynamic MATCHES "libX11|libxcb")
    message(FATAL_ERROR "${PROGRAM} links an X library:\n${dynamic}")
endif()
