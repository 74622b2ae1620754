# Extracts the example engines from the engine guide, so that what the project builds and tests
# is exactly what the guide prints. Run with cmake -P and these variables:
#   GUIDE         the guide (docs/engine-protocol.md)
#   C_OUT         where the C file engine's source goes
#   PY_OUT        where the Python file engine goes; it is made executable (0755)
#   LINE_C_OUT    where the C line engine's source goes
#   LINE_PY_OUT   where the Python line engine goes; it is made executable (0755)
# The guide must hold exactly one fenced block opened by each of the lines "```c", "```python"
# (the file engines), "```c line-engine.c" and "```python line-engine.py" (the line engines);
# each runs to the next line that is "```".

set(page "${GUIDE}")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/DocBlocks.cmake)

# Writes `text` into the script `path`, executable by everyone.
function(write_script path text)
    file(WRITE "${path}" "${text}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

foreach(var GUIDE C_OUT PY_OUT LINE_C_OUT LINE_PY_OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ExtractEngines.cmake needs -D${var}=...")
    endif()
endforeach()

file(READ "${GUIDE}" guide)
extract_block("${guide}" c c_source)
extract_block("${guide}" python python_source)
extract_block("${guide}" "c line-engine.c" line_c_source)
extract_block("${guide}" "python line-engine.py" line_python_source)
file(WRITE "${C_OUT}" "${c_source}")
file(WRITE "${LINE_C_OUT}" "${line_c_source}")
write_script("${PY_OUT}" "${python_source}")
write_script("${LINE_PY_OUT}" "${line_python_source}")
