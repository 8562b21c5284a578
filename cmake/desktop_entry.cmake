# The text of desktop entry values, as freedesktop.org's desktop entry format reads them.
# Included by the install script and by its test; needs nothing but CMake's script mode.

# A value of type string: backslash, newline, tab and carriage return escaped.
function(rrz_desktop_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of an Exec key: "%" doubled, as it would start a field code; an argument with a
# reserved character in double quotes with '"', '`', '$' and '\' escaped inside; then the whole
# written as a string value, since readers undo the string escapes before the quoting.
function(rrz_desktop_exec_argument out argument)
    string(REPLACE "%" "%%" argument "${argument}")
    if(argument MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]" OR argument STREQUAL "")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" argument "${argument}")
        set(argument "\"${argument}\"")
    endif()
    rrz_desktop_string(argument "${argument}")
    set(${out} "${argument}" PARENT_SCOPE)
endfunction()
