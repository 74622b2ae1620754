# Extracts the two example engines from the engine guide, so that what the project builds and
# tests is exactly what the guide prints. Run with cmake -P and these variables:
#   GUIDE    the guide (docs/engine-protocol.md)
#   C_OUT    where the C engine's source goes
#   PY_OUT   where the Python engine goes; it is made executable (0755)
# The guide must hold exactly one fenced block opened by "```c" and one by "```python"; each
# runs to the next line that is "```".

# The text of the one block opened by the line "```<lang>" in `text`, into `out`.
function(extract_block text lang out)
    set(opening "\n```${lang}\n")
    string(FIND "${text}" "${opening}" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${GUIDE}: no ```${lang} block")
    endif()
    string(LENGTH "${opening}" opening_length)
    math(EXPR start "${start} + ${opening_length}")
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${opening}" again)
    if(NOT again EQUAL -1)
        message(FATAL_ERROR "${GUIDE}: more than one ```${lang} block")
    endif()
    string(FIND "${rest}" "\n```\n" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "${GUIDE}: the ```${lang} block is not closed")
    endif()
    math(EXPR end "${end} + 1")  # keep the block's last line end
    string(SUBSTRING "${rest}" 0 ${end} block)
    set(${out} "${block}" PARENT_SCOPE)
endfunction()

foreach(var GUIDE C_OUT PY_OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ExtractEngines.cmake needs -D${var}=...")
    endif()
endforeach()

file(READ "${GUIDE}" guide)
extract_block("${guide}" c c_source)
extract_block("${guide}" python python_source)
file(WRITE "${C_OUT}" "${c_source}")
file(WRITE "${PY_OUT}" "${python_source}")
file(CHMOD "${PY_OUT}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
