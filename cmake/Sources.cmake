# Sources.cmake — the subsystem sources that are compiled both into PAGEDOCK.COM and into the host unit tests.
file(GLOB PAGEDOCK_SUBSYSTEM_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/install/*.cpp
    ${PROJECT_SOURCE_DIR}/swap/*.cpp
    ${PROJECT_SOURCE_DIR}/resident/*.cpp
    ${PROJECT_SOURCE_DIR}/popup/*.cpp
    ${PROJECT_SOURCE_DIR}/screen/*.cpp)
list(REMOVE_ITEM PAGEDOCK_SUBSYSTEM_SOURCES ${PROJECT_SOURCE_DIR}/install/main.cpp)

# The resident handlers and the stack switches: assembly that only the real machine runs.
file(GLOB PAGEDOCK_RESIDENT_ASSEMBLY CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/resident/*.S
    ${PROJECT_SOURCE_DIR}/popup/*.S)
