# PrintSize.cmake — prints the size of a built DOS program after it is linked, and its resident part for a program that
# goes resident (RESIDENT set).
file(SIZE ${FILE} size)
get_filename_component(name ${FILE} NAME)
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols)
string(REGEX MATCH "([0-9a-f]+) [A-Za-z] ResidentBlockParagraphs" resident "${symbols}")
set(resident ${CMAKE_MATCH_1})
string(REGEX MATCH "([0-9a-f]+) [A-Za-z] ResidentTail" tail "${symbols}")
set(tail ${CMAKE_MATCH_1})
if(RESIDENT AND resident)
    math(EXPR paragraphs "0x${resident}")
    math(EXPR bytes "${paragraphs} * 16")
    math(EXPR tail "0x${tail}")
    message(STATUS "${name}: ${size} bytes, resident ${bytes} bytes (${paragraphs} paragraphs) at most; "
                   "with the paging file ${tail} bytes and the table entries in use")
else()
    message(STATUS "${name}: ${size} bytes")
endif()
