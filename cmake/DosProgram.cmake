# DosProgram.cmake — builds tiny-model DOS .COM programs from C++ and GNU as sources with the host g++ in -m16 mode.

set(DOS_COMPILE_FLAGS
    -m16 -march=i386 -Os -ffreestanding
    -fno-pic -fno-pie -fno-stack-protector -fcf-protection=none
    -fno-asynchronous-unwind-tables -fno-unwind-tables
    -fno-builtin -fno-tree-loop-distribute-patterns -mpreferred-stack-boundary=2 -fno-common -ffunction-sections -fdata-sections
    -Wall -Wextra
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics -DPAGEDOCK_DOS=1>)
set(DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/com.ld)
set(DOS_OUTPUT_DIR ${PROJECT_BINARY_DIR}/dos)

# pagedock_add_com(<TARGET> OUTPUT <NAME.COM> SOURCES <files...> [DIRECTORY <subdir of build/dos>])
# Compiles the sources for real mode, links them with com.ld and flattens the result to build/dos/[subdir/]NAME.COM.
function(pagedock_add_com target)
    cmake_parse_arguments(COM "" "OUTPUT;DIRECTORY" "SOURCES" ${ARGN})
    set(out_dir ${DOS_OUTPUT_DIR})
    if(COM_DIRECTORY)
        set(out_dir ${DOS_OUTPUT_DIR}/${COM_DIRECTORY})
    endif()
    add_executable(${target} ${COM_SOURCES})
    target_compile_options(${target} PRIVATE ${DOS_COMPILE_FLAGS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${target} PRIVATE -m16 -nostdlib -static -no-pie
        -Wl,-T,${DOS_LINKER_SCRIPT} -Wl,--gc-sections -Wl,--build-id=none -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments -Wl,-Map,${target}.map)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${DOS_LINKER_SCRIPT} SUFFIX ".elf")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${out_dir}/${COM_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -DFILE=${out_dir}/${COM_OUTPUT} -P ${PROJECT_SOURCE_DIR}/cmake/PrintSize.cmake
        VERBATIM)
endfunction()
