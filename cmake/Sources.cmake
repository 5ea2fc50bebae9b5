# Sources.cmake — the subsystem sources that are compiled both into PAGEDOCK.COM and into the host unit tests.
set(PAGEDOCK_SUBSYSTEM_SOURCES
    install/command_line.cpp
    install/messages.cpp
    install/options.cpp
    install/output.cpp
    install/setup.cpp
    screen/colours.cpp
)
list(TRANSFORM PAGEDOCK_SUBSYSTEM_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
