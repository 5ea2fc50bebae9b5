# Modules.cmake — one library per source folder, built twice: for real-mode DOS and for the host against the simulated PC.
#
# pagedock_module(<name> FOLDER <folder> [TRANSIENT] [SOURCES <files>] [DOS_SOURCES <files>]
#                 [TRANSIENT_COPY <files>] [DEPENDS <modules>])
#   dos_<name>            object library compiled for real mode (DOS_SOURCES too); with TRANSIENT it is
#                         dos_<name>_transient, whose objects com.ld places after the resident stack
#   dos_<name>_copy_transient
#                         the TRANSIENT_COPY files (some of the module's own, code and no data) compiled once more with
#                         hidden symbols, for the transient part's own copy of the routines it shares with the resident
#                         part: so the resident part is optimised for its own callers alone
#   host_<name>           static library for the host tests (SOURCES only; an interface library when there are none)
# Each module compiles against an include root of its own that holds only its folder and the folders of the modules it
# depends on, directly or not: a source that includes a header of any other module does not build.

set(PAGEDOCK_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include)

function(pagedock_module name)
    cmake_parse_arguments(M "TRANSIENT" "FOLDER" "SOURCES;DOS_SOURCES;TRANSIENT_COPY;DEPENDS" ${ARGN})
    set(folders ${M_FOLDER})
    foreach(dependency ${M_DEPENDS})
        get_property(dependency_folders GLOBAL PROPERTY PAGEDOCK_MODULE_FOLDERS_${dependency} SET)
        if(NOT dependency_folders)
            message(FATAL_ERROR "module ${name} depends on ${dependency}, which is not defined before it")
        endif()
        get_property(dependency_folders GLOBAL PROPERTY PAGEDOCK_MODULE_FOLDERS_${dependency})
        list(APPEND folders ${dependency_folders})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set_property(GLOBAL PROPERTY PAGEDOCK_MODULE_FOLDERS_${name} ${folders})

    set(root ${PAGEDOCK_INCLUDE_ROOTS}/${name})
    file(REMOVE_RECURSE ${root})
    foreach(folder ${folders})
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()

    list(TRANSFORM M_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(TRANSFORM M_DOS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(TRANSFORM M_TRANSIENT_COPY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)

    set(dos_target dos_${name})
    if(M_TRANSIENT)
        set(dos_target dos_${name}_transient)
    endif()
    if(M_SOURCES OR M_DOS_SOURCES)
        add_library(${dos_target} OBJECT ${M_SOURCES} ${M_DOS_SOURCES})
        target_compile_options(${dos_target} PRIVATE ${DOS_COMPILE_FLAGS})
        target_include_directories(${dos_target} PRIVATE ${root})
        set_property(GLOBAL PROPERTY PAGEDOCK_DOS_OBJECTS_${name} $<TARGET_OBJECTS:${dos_target}>)
    else()
        set_property(GLOBAL PROPERTY PAGEDOCK_DOS_OBJECTS_${name} "")
    endif()
    set_property(GLOBAL PROPERTY PAGEDOCK_DOS_COPY_OBJECTS_${name} "")
    if(M_TRANSIENT_COPY)
        add_library(dos_${name}_copy_transient OBJECT ${M_TRANSIENT_COPY})
        target_compile_options(dos_${name}_copy_transient PRIVATE ${DOS_COMPILE_FLAGS} -fvisibility=hidden)
        target_include_directories(dos_${name}_copy_transient PRIVATE ${root})
        set_property(GLOBAL PROPERTY PAGEDOCK_DOS_COPY_OBJECTS_${name} $<TARGET_OBJECTS:dos_${name}_copy_transient>)
    endif()

    if(M_SOURCES)
        add_library(host_${name} STATIC ${M_SOURCES})
        target_compile_options(host_${name} PRIVATE ${HOST_COMPILE_FLAGS})
        target_include_directories(host_${name} PRIVATE ${root})
        set(scope PUBLIC)
    else()
        add_library(host_${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    foreach(dependency ${M_DEPENDS})
        if(TARGET host_${dependency})
            target_link_libraries(host_${name} ${scope} host_${dependency})
        endif()
    endforeach()
endfunction()

# pagedock_dos_objects(<variable> [COPIES] <modules...>)
# The real-mode objects of the given modules, for a DOS program's sources; with COPIES the transient copies
# (TRANSIENT_COPY) of their shared routines instead.
function(pagedock_dos_objects variable)
    cmake_parse_arguments(OBJECTS "COPIES" "" "" ${ARGN})
    set(property PAGEDOCK_DOS_OBJECTS)
    if(OBJECTS_COPIES)
        set(property PAGEDOCK_DOS_COPY_OBJECTS)
    endif()
    set(objects)
    foreach(module ${OBJECTS_UNPARSED_ARGUMENTS})
        get_property(module_objects GLOBAL PROPERTY ${property}_${module})
        list(APPEND objects ${module_objects})
    endforeach()
    set(${variable} ${objects} PARENT_SCOPE)
endfunction()
