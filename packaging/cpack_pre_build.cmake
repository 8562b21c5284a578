# Run by cpack between its staging install and the archive. The install creates directories
# through mkdir, so the packager's umask narrows them (027 gives 0750); a package's
# directories must be 0755 whoever built it.
file(GLOB_RECURSE rrz_entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS rrz_entries)
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        file(CHMOD "${entry}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
             GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
