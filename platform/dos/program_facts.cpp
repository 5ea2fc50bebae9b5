// program_facts.cpp — where the program's own PSP and stack lie: recorded by the start-up, read by the pop-up entry.
#include "platform/platform.h"

uint16_t ProgramPsp;
uint16_t ProgramStackTop;
