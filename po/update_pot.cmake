# Makes the message template of the "rerazoz" domain from the texts marked in the sources:
# _() and _n() in the Linux platform layer's C++, the desktop entry's names and comment, and
# the AppStream metainfo's summary and description. Run by the rerazoz-pot target (into
# po/rerazoz.pot) and by the test that checks that file is current (into a scratch file).
#
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DXGETTEXT=... -DVERSION=... -P update_pot.cmake
#
# References name the file without its line, so that moving code changes nothing here.
foreach(variable IN ITEMS SOURCE_DIR OUTPUT XGETTEXT VERSION)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "update_pot.cmake: ${variable} is not set")
    endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/platform/posix/*.cpp)
list(SORT sources)
set(common --from-code=UTF-8 --add-location=file --sort-by-file --package-name=rerazoz
    --package-version=${VERSION} --msgid-bugs-address=rerazoz@example.org --output=${OUTPUT})

# One template from three kinds of source: the later runs join the first's.
file(REMOVE ${OUTPUT})
execute_process(
    COMMAND ${XGETTEXT} ${common} --language=C++ --keyword= --keyword=_ --keyword=_n:1,2
        --flag=_:1:c-format --flag=_n:1:c-format --flag=_n:2:c-format
        --add-comments=TRANSLATORS: ${sources}
    COMMAND_ERROR_IS_FATAL ANY WORKING_DIRECTORY ${SOURCE_DIR})
execute_process(
    COMMAND ${XGETTEXT} ${common} --join-existing --language=Desktop packaging/rerazoz.desktop.in
    COMMAND_ERROR_IS_FATAL ANY WORKING_DIRECTORY ${SOURCE_DIR})
execute_process(
    COMMAND ${XGETTEXT} ${common} --join-existing packaging/org.example.rerazoz.metainfo.xml
    COMMAND_ERROR_IS_FATAL ANY WORKING_DIRECTORY ${SOURCE_DIR})
