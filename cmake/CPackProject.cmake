# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE): every time in the package is the time
# of the last commit, so that two packings of one commit give the same bytes. A date that the
# caller sets in SOURCE_DATE_EPOCH wins; outside a git checkout the changelog's newest date serves.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_VELMORA_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT epoch MATCHES "^[0-9]+$")
        file(STRINGS "${CPACK_VELMORA_SOURCE_DIR}/data/changelog" signed REGEX "^ -- " LIMIT_COUNT 1)
        string(REGEX REPLACE "^ -- .*>  " "" date "${signed}")
        execute_process(COMMAND date -d "${date}" +%s OUTPUT_VARIABLE epoch
                        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    endif()
    if(NOT failed AND epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    endif()
endif()
