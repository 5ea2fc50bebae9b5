// resident_copy.h — finding a resident copy of Pagedock and reading its variables where they lie in its segment.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The segment of the resident copy of this layout. When there is none, or one of another layout, prints the
// catalogue line that says so and ends through ErrorExit.
uint16_t FindResidentCopy();

// The resident copy at segment holds every resident variable at the offset that this program's own copy has.
template <typename T>
T ReadResident(uint16_t segment, const T& variable) {
    T value;
    CopyFromFar(&value, segment, NearOffset(&variable), sizeof value);
    return value;
}

template <typename T>
void WriteResident(uint16_t segment, T& variable, const T& value) {
    CopyToFar(segment, NearOffset(&variable), &value, sizeof value);
}
