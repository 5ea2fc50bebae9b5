# PrintSize.cmake — prints the size of a built DOS program after it is linked.
file(SIZE ${FILE} size)
get_filename_component(name ${FILE} NAME)
message(STATUS "${name}: ${size} bytes")
