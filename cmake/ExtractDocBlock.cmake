# Writes the one fenced block of a page opened by the line "```LANG" into a file. Run with
# cmake -P and PAGE (the page), LANG (what follows the fence, e.g. "cpp read-samples.cpp") and OUT.
foreach(var PAGE LANG OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ExtractDocBlock.cmake needs -D${var}=...")
    endif()
endforeach()
set(page "${PAGE}")
include(${CMAKE_CURRENT_LIST_DIR}/DocBlocks.cmake)
file(READ "${PAGE}" text)
extract_block("${text}" "${LANG}" block)
file(WRITE "${OUT}" "${block}")
