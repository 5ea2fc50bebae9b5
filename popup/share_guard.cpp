// share_guard.cpp — keeps a load from swapping out SHARE, which DOS calls directly rather than through a vector.
#include "popup/share_guard.h"

#include "core/settings.h"
#include "platform/platform.h"
#include "swap/paging_file.h"

namespace {

// A memory control block header as DOS 4 and later write it: type, owner, size, and the program's name.
struct BlockHeader {
    uint8_t Type;
    uint16_t Owner;
    uint16_t Size;
    uint8_t Unused[3];
    uint16_t Name[4];
} __attribute__((packed));

constexpr uint8_t MiddleBlock = 'M';

}  // namespace

bool SwapRegionHoldsShare(const ProgramEntry& entry) {
    if (Multiplex(ShareFunction, 0) != ShareInstalled) {
        return false;
    }
    for (uint16_t header = FirstBlockHeader;;) {
        BlockHeader block;
        CopyFromFar(&block, header, 0, sizeof block);
        uint16_t end = static_cast<uint16_t>(header + block.Size + 1);
        // A program's own block named "SHARE" and a NUL: a freed block keeps the name of the program it held.
        if (block.Owner == header + 1 && block.Name[0] == ('S' | 'H' << 8) && block.Name[1] == ('A' | 'R' << 8) &&
            block.Name[2] == 'E') {
            return header < static_cast<uint32_t>(entry.EndSegment) + SwapExtraParagraphs && entry.ImageSegment < end;
        }
        if (block.Type != MiddleBlock || end <= header) {
            return ShareLoadedFirst == 0;
        }
        header = end;
    }
}
