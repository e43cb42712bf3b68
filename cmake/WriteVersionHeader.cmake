# Writes the program version header: the project version and, when the sources are a git
# checkout, what `git describe` says of them. Run at every build; the file is rewritten only
# when its text changes, so an unchanged version recompiles nothing.
# Inputs: OUTPUT, VERSION, SOURCE_DIR, GIT_EXECUTABLE (may be empty).
set(describe "")
if(GIT_EXECUTABLE)
    execute_process(
        COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --tags --always --dirty
        OUTPUT_VARIABLE describe
        RESULT_VARIABLE result
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
    if(NOT result EQUAL 0)
        set(describe "")
    endif()
endif()
set(text "#pragma once\n// Written by the build from the project version and the git checkout.\n")
string(APPEND text "#define ONDRIX_VERSION \"${VERSION}\"\n")
string(APPEND text "#define ONDRIX_GIT_DESCRIBE \"${describe}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
