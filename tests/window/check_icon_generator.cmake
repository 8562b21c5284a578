# Runs make_icon into a fresh directory and compares what it writes with window/icon/; its
# theme icons hold a PNG of each size, the 32 by 32 one the kept rerazoz.png itself.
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

execute_process(COMMAND ${MAKE_ICON} --hicolor ${OUTPUT_DIR}/hicolor RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_icon --hicolor failed with status ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                        ${OUTPUT_DIR}/hicolor/32x32/apps/rerazoz.png ${EXPECTED_DIR}/rerazoz.png
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the theme's 32x32 icon is not window/icon/rerazoz.png")
endif()
# A PNG's IHDR holds its width and height as big-endian 32-bit numbers at byte 16.
foreach(entry IN ITEMS 32:00000020 64:00000040 128:00000080 256:00000100)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 size)
    list(GET entry 1 side)
    set(png ${OUTPUT_DIR}/hicolor/${size}x${size}/apps/rerazoz.png)
    if(NOT EXISTS ${png})
        message(FATAL_ERROR "make_icon --hicolor wrote no ${size}x${size}/apps/rerazoz.png")
    endif()
    file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
    if(NOT header STREQUAL "${side}${side}")
        message(FATAL_ERROR "${size}x${size}/apps/rerazoz.png is not ${size} by ${size} (${header})")
    endif()
endforeach()
