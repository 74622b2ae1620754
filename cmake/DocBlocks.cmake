# The fenced blocks of the docs that the build compiles or runs (the engine guide's engines, the
# training data page's reader), taken out of their page so that what is built is what the page
# prints. Included by the scripts that extract them; `page` names the page in messages.

# The text of the one block opened by the line "```<lang>" in `text`, into `out`.
function(extract_block text lang out)
    set(opening "\n```${lang}\n")
    string(FIND "${text}" "${opening}" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${page}: no ```${lang} block")
    endif()
    string(LENGTH "${opening}" opening_length)
    math(EXPR start "${start} + ${opening_length}")
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${opening}" again)
    if(NOT again EQUAL -1)
        message(FATAL_ERROR "${page}: more than one ```${lang} block")
    endif()
    string(FIND "${rest}" "\n```\n" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "${page}: the ```${lang} block is not closed")
    endif()
    math(EXPR end "${end} + 1")  # keep the block's last line end
    string(SUBSTRING "${rest}" 0 ${end} block)
    set(${out} "${block}" PARENT_SCOPE)
endfunction()
