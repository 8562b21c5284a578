# RRZ_SANITIZE=ON builds everything (libraries, programs, tests, tools) with AddressSanitizer
# and UndefinedBehaviorSanitizer. Any finding ends the process at once with a report, so a
# test that trips one fails instead of going on with a damaged state.
#
# RRZ_FUZZ=ON (clang only) also builds the libFuzzer programs of fuzz/; it turns the
# sanitizers on and instruments every library for coverage, so the fuzzer sees into the code
# it drives and not only into its own target.
#
# Run-time options (ASAN_OPTIONS, UBSAN_OPTIONS) are left to the caller: tools/reliability.sh
# sends every report to a log file, which also catches findings in child programs whose exit
# status the launcher never looks at.
option(RRZ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(RRZ_FUZZ "Build the libFuzzer programs (clang), with the sanitizers" OFF)

if(RRZ_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "RRZ_FUZZ needs clang (libFuzzer), not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    set(RRZ_SANITIZE ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(RRZ_SANITIZE)
    if(CMAKE_CROSSCOMPILING)
        message(FATAL_ERROR "RRZ_SANITIZE is for native builds only")
    endif()
    set(rrz_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer
                           -fno-sanitize-recover=all)
    add_compile_options(${rrz_sanitize_flags})
    add_link_options(${rrz_sanitize_flags})
    message(STATUS "rerazoz: sanitizers: address, undefined")
endif()
if(RRZ_FUZZ)
    message(STATUS "rerazoz: libFuzzer programs: yes")
endif()
