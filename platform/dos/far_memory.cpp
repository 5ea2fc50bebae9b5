// far_memory.cpp — far memory access and the program's own segment, for real-mode DOS.
#include "platform/platform.h"

// FS is borrowed so that DS and ES stay on the program's own segment, and it is put back before
// the block ends. The offset is widened to 32 bits because the address uses the whole register,
// whose upper half must be zero.
uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("pushw %%fs\n\tmovw %w2, %%fs\n\tmovb %%fs:(%1), %0\n\tpopw %%fs"
                 : "=q"(value)
                 : "r"(static_cast<uint32_t>(offset)), "r"(segment)
                 : "memory");
    return value;
}

// The word must lie wholly inside the segment, so the highest usable offset is FFFEh.
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("pushw %%fs\n\tmovw %w2, %%fs\n\tmovw %%fs:(%1), %0\n\tpopw %%fs"
                 : "=r"(value)
                 : "r"(static_cast<uint32_t>(offset)), "r"(segment)
                 : "memory");
    return value;
}

// The value needs a register with a byte name, hence the q constraint.
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovb %2, %%fs:(%0)\n\tpopw %%fs"
                 :
                 : "r"(static_cast<uint32_t>(offset)), "r"(segment), "q"(value)
                 : "memory");
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("pushw %%fs\n\tmovw %w1, %%fs\n\tmovw %2, %%fs:(%0)\n\tpopw %%fs"
                 :
                 : "r"(static_cast<uint32_t>(offset)), "r"(segment), "r"(value)
                 : "memory");
}

// DS points at the source only during the copy, while ES stays on our own segment for the
// destination. All operands sit in registers, so nothing is fetched through the changed DS. A
// length of 0 copies nothing.
void CopyFromFar(void* destination, uint16_t segment, uint16_t offset, uint16_t length) {
    uint32_t target = NearOffset(destination);
    uint32_t source = offset;
    uint32_t count = length;
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+D"(target), "+S"(source), "+c"(count)
                 : "r"(segment)
                 : "memory");
}

// The mirror of CopyFromFar: here ES moves to the far segment and DS stays.
void CopyToFar(uint16_t segment, uint16_t offset, const void* source, uint16_t length) {
    uint32_t target = offset;
    uint32_t from = NearOffset(source);
    uint32_t count = length;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+D"(target), "+S"(from), "+c"(count)
                 : "r"(segment)
                 : "memory");
}

uint16_t ChecksumFar(uint16_t check, uint16_t segment, uint16_t offset, uint16_t length) {
    uint32_t source = offset;
    // An odd last byte would be left out of the sum.
    uint32_t words = length / 2;
    // The loop counts down before it tests, so a count of 0 would run through 2^32 rounds.
    if (words == 0) {
        return check;
    }
    // From check 0, the words 1, 2 give 1, then 2 + 2 = 4; in the order 2, 1 they give 2, then 4 +
    // 1 = 5. AX holds each word, so it is declared lost.
    asm volatile(
        "pushw %%ds\n\tmovw %w3, %%ds\n"
        "1:\tlodsw\n\trolw $1, %w0\n\taddw %%ax, %w0\n\tloopl 1b\n\tpopw %%ds"
        : "+r"(check), "+S"(source), "+c"(words)
        : "r"(segment)
        : "eax", "memory");
    return check;
}

uint16_t ChecksumNear(uint16_t check, const void* data, uint16_t length) {
    return ChecksumFar(check, DataSegment(), NearOffset(data), length);
}

uint16_t DataSegment() {
    uint16_t segment;
    // Not volatile, so the compiler may reuse an earlier reading; that holds because every block
    // that changes DS restores it.
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// Valid only for data in the program's own segment, the stack included, where the low 16 bits are
// the whole offset.
uint16_t NearOffset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}
