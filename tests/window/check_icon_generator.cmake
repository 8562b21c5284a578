# Runs make_icon into a fresh directory and compares what it writes with window/icon/.
# Variables: MAKE_ICON (the generator), OUTPUT_DIR (scratch), EXPECTED_DIR (window/icon).
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(COMMAND ${MAKE_ICON} ${OUTPUT_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_icon failed with status ${status}")
endif()
foreach(name IN ITEMS rerazoz.ico rerazoz.png icon_pixels.inc)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${name}
                            ${EXPECTED_DIR}/${name}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "${name} differs from the generator's output; "
                            "build the update_icon target to write it again")
    endif()
endforeach()
