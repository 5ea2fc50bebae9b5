// memory_support.cpp — the memory routines that the compiler may call on its own in a freestanding build.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t length) {
    // The copy advances its pointers, so a second one is used and destination stays intact for the
    // return.
    void* target = destination;
    asm volatile("rep movsb" : "+D"(target), "+S"(source), "+c"(length) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t length) {
    // Going upwards is right for an overlap when the target lies lower, as each byte is read
    // before it is overwritten.
    if (destination <= source) {
        return memcpy(destination, source, length);
    }
    // Otherwise the copy runs from the last byte down: 4 bytes from 100 to 102 start with 103 to
    // 105.
    uint8_t* target = static_cast<uint8_t*>(destination) + length - 1;
    const uint8_t* from = static_cast<const uint8_t*>(source) + length - 1;
    // The direction flag must be clear again afterwards, as the other string instructions and
    // compiled code count on it.
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(target), "+S"(from), "+c"(length) : : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t length) {
    void* target = destination;
    asm volatile("rep stosb" : "+D"(target), "+c"(length) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* left, const void* right, size_t length) {
    const uint8_t* a = static_cast<const uint8_t*>(left);
    const uint8_t* b = static_cast<const uint8_t*>(right);
    for (size_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) {
            // Bytes compare as unsigned, so 80h ranks above 7Fh.
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}
}
