# Translations. translations/velmora.ts holds every text the sources mark for translation, with
# none translated: it is what a translator starts from, and the pseudo-translation test reads it.
# A translation is translations/velmora_<language>.ts; each is built into the program.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(VELMORA_TS_TEMPLATE "${PROJECT_SOURCE_DIR}/translations/velmora.ts")
file(GLOB VELMORA_TS_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/translations/velmora_*.ts")

# `cmake --build build --target velmora_lupdate` reads the sources again into the .ts files. No
# line numbers, so that the files change only where a text does.
add_custom_target(velmora_lupdate
    COMMAND Qt6::lupdate -silent -locations none -no-obsolete -source-language en
            "${PROJECT_SOURCE_DIR}/src" -ts "${VELMORA_TS_TEMPLATE}"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Reading the translatable texts of src into translations/velmora.ts"
    VERBATIM)
if(VELMORA_TS_FILES)
    # A translation keeps the texts the sources dropped (marked obsolete) for its translator.
    add_custom_command(TARGET velmora_lupdate POST_BUILD
        COMMAND Qt6::lupdate -silent -locations none "${PROJECT_SOURCE_DIR}/src"
                -ts ${VELMORA_TS_FILES}
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        VERBATIM)
endif()

# velmora_add_translations(<target>): builds every translation into <target> under
# :/translations, where main.cpp looks for the user's language.
function(velmora_add_translations target)
    if(VELMORA_TS_FILES)
        qt_add_lrelease(${target} TS_FILES ${VELMORA_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files)
        qt_add_resources(${target} velmora_translations PREFIX /translations
            BASE "${CMAKE_CURRENT_BINARY_DIR}" FILES ${qm_files})
    endif()
endfunction()
