// install_check.h — the multiplex function with which a resident Pagedock answers "already installed".
#pragma once

#include <stdint.h>

// Function number in AH of the installed check, and the value in AL of the resident copy's answer.
constexpr uint8_t InstallCheckFunction = 0xF1;
