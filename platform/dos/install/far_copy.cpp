// far_copy.cpp — copies memory from one segment to another, for the install's move of its resident part.
#include "platform/platform.h"

void CopyFarToFar(uint16_t toSegment, uint16_t fromSegment, uint16_t length) {
    uint32_t offset = 0;
    uint32_t target = 0;
    uint32_t count = length;
    asm volatile("pushw %%ds\n\tpushw %%es\n\tmovw %w3, %%ds\n\tmovw %w4, %%es\n\trep movsb\n\tpopw %%es\n\tpopw %%ds"
                 : "+S"(offset), "+D"(target), "+c"(count)
                 : "r"(fromSegment), "r"(toSegment)
                 : "memory");
}
