# DosProgram.cmake — builds tiny-model DOS .COM programs from C++ and GNU as sources with the host g++ in -m16 mode.

# Code generation: these flags also reach the link-time optimiser, which generates the code of every C++ object.
# Register arguments and results (regparm, reg-struct-return), the callee popping what arguments go on the stack
# (rtd), no frame pointer, the ABI's data alignment instead of the cache-friendly one, and loops left with the
# induction variables they were written with (no ivcanon: 48 bytes less of resident code) make smaller code and
# tables; the assembly routines that C++ calls take their arguments in EAX, EDX and ECX accordingly (none takes more
# than three), and none of them returns a structure.
set(DOS_CODE_FLAGS
    -m16 -march=i386 -Oz -mregparm=3 -mrtd -freg-struct-return -fomit-frame-pointer -malign-data=abi
    -fno-inline-small-functions -fno-tree-loop-ivcanon -ffreestanding
    -fno-pic -fno-pie -fno-stack-protector -fcf-protection=none
    -fno-asynchronous-unwind-tables -fno-unwind-tables
    -fno-builtin -fno-tree-loop-distribute-patterns -mpreferred-stack-boundary=2 -fno-common -ffunction-sections -fdata-sections
    -flto -Wall -Wextra)
set(DOS_COMPILE_FLAGS ${DOS_CODE_FLAGS}
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics -DPAGEDOCK_DOS=1>)
set(DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/com.ld)
set(DOS_LINK_FLAGS ${DOS_CODE_FLAGS} -nostdlib -static -no-pie -Wl,--build-id=none -Wl,-z,noexecstack
    -Wl,--no-warn-rwx-segments)
set(DOS_OUTPUT_DIR ${PROJECT_BINARY_DIR}/dos)

# The check link's script: com.ld with every transient input section thrown away first, so that a reference from
# a resident section to a transient one fails the link.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DOS_LINKER_SCRIPT})
file(READ ${DOS_LINKER_SCRIPT} script)
string(REPLACE "/* RESIDENT CHECK */" "/DISCARD/ : { *_transient.dir/*(*) *_transient.o(*) }" script "${script}")
file(WRITE ${PROJECT_BINARY_DIR}/resident_check.ld "${script}")

# pagedock_partial_link(<TARGET> OUTPUT <name>.o OBJECTS <objects...>)
# Links the objects into one relocatable object <name>.o in the build folder, optimising their C++ together at link
# time into real code, so that the final link, whose own optimised objects get names of the compiler's choosing,
# still finds this part by its file name. Symbols of hidden visibility (the part's own copies of shared routines)
# become local to it, so that they never meet their resident twins.
function(pagedock_partial_link target)
    cmake_parse_arguments(LINK "" "OUTPUT" "OBJECTS" ${ARGN})
    get_filename_component(name ${LINK_OUTPUT} NAME_WE)
    add_executable(${target} ${LINK_OBJECTS})
    target_link_options(${target} PRIVATE ${DOS_LINK_FLAGS} -r -flinker-output=nolto-rel)
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX OUTPUT_NAME ${name} SUFFIX ".o"
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --localize-hidden $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()

# pagedock_add_com(<TARGET> OUTPUT <NAME.COM> SOURCES <files and objects...> [DIRECTORY <subdir of build/dos>]
#                  [RESIDENT_CHECK])
# Compiles the sources for real mode, links them with com.ld and flattens the result to build/dos/[subdir/]NAME.COM.
# RESIDENT_CHECK links the objects a second time with the transient part discarded and fails the build when resident
# code or data refers to it.
function(pagedock_add_com target)
    cmake_parse_arguments(COM "RESIDENT_CHECK" "OUTPUT;DIRECTORY" "SOURCES" ${ARGN})
    set(out_dir ${DOS_OUTPUT_DIR})
    if(COM_DIRECTORY)
        set(out_dir ${DOS_OUTPUT_DIR}/${COM_DIRECTORY})
    endif()
    add_executable(${target} ${COM_SOURCES})
    target_compile_options(${target} PRIVATE ${DOS_COMPILE_FLAGS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${target} PRIVATE ${DOS_LINK_FLAGS} -Wl,-T,${DOS_LINKER_SCRIPT} -Wl,--gc-sections
        -Wl,-Map,${target}.map)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${DOS_LINKER_SCRIPT} SUFFIX ".elf" LINKER_LANGUAGE CXX)
    set(check_commands)
    if(COM_RESIDENT_CHECK)
        set(check_commands
            COMMAND ${CMAKE_CXX_COMPILER} ${DOS_LINK_FLAGS} -Wl,-T,${PROJECT_BINARY_DIR}/resident_check.ld
                    -Wl,--entry=0 -o ${target}_resident_check.elf ${COM_SOURCES})
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        ${check_commands}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${out_dir}/${COM_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -DFILE=${out_dir}/${COM_OUTPUT} -DELF=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM}
                -DRESIDENT=${COM_RESIDENT_CHECK} -P ${PROJECT_SOURCE_DIR}/cmake/PrintSize.cmake
        VERBATIM COMMAND_EXPAND_LISTS)
endfunction()
