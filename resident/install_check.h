// install_check.h — the multiplex function with which a resident Pagedock answers "already installed", and its
// status query.
#pragma once

#include <stdint.h>

#include "core/shared_layout.h"

// Function number in AH of the installed check, and the value in AL of the resident copy's answer.
constexpr uint8_t InstallCheckFunction = INSTALL_CHECK_FUNCTION;
// AL of the status query: the resident copy answers as to the check, with its segment in BX and its layout version
// in CX. A copy that predates the query leaves BX as it was.
constexpr uint8_t StatusQueryValue = STATUS_QUERY_VALUE;

extern "C" {
// The layout version of this build's resident part: the length of that part, so that a copy built with a different
// arrangement of the resident variables gives a different number.
uint16_t ResidentLayoutVersion();
}
