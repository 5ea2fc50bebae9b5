// sim.h — control of the simulated PC behind the platform interface in host tests: memory, files, keys, video, call
// log.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

enum class CallKind { Interrupt, PortIn, PortOut, DisableInterrupts, EnableInterrupts, FarCopy, Xms };

// One service that the simulated PC performed, with the registers a real call would have carried.
// Port calls carry the port in DX and the value in AX; a far copy its length in CX, its source in DS and its target
// in ES. An Xms call carries the driver function in AH and the handle in DX.
struct Call {
    CallKind Kind;
    uint8_t Number;  // interrupt number of an Interrupt call
    uint16_t AX, BX, CX, DX, DS, ES;
    uint32_t FilePosition;  // file position before a read (3Fh) or write (40h)

    uint8_t AH() const { return static_cast<uint8_t>(AX >> 8); }
    uint8_t AL() const { return static_cast<uint8_t>(AX); }
};

constexpr uint8_t Chain4 = 0x08;

// Thrown where a real program would have ended: function 4Ch or 31h.
struct ProgramExit {
    uint8_t ReturnCode;
    bool StayedResident;
    uint16_t ResidentParagraphs;
};

// Thrown when the program waits for a key and the test queued none.
struct KeyboardEmpty {};

struct OpenFile {
    std::string HostPath;
    uint32_t Position;
};

struct Machine {
    std::vector<uint8_t> Memory;      // 1 MB of conventional and upper memory
    std::vector<uint8_t> Planes[4];   // VGA planes behind segment A000h
    uint8_t GraphicsIndex = 0;        // port 3CEh
    uint8_t ReadMapSelect = 0;        // Graphics Controller register 4
    uint8_t SequencerIndex = 0;       // port 3C4h
    uint8_t MapMask = 0x0F;           // Sequencer register 2
    uint8_t SequencerMemoryMode = 6;  // Sequencer register 4 (Chain4: address bits 0-1 choose the plane)
    bool InterruptsEnabled = true;
    std::vector<Call> Calls;              // every service performed, in order
    std::vector<std::string> TraceLines;  // what the program wrote to the debug channel
    std::string StandardOutput;           // bytes written to handle 1
    std::string HostDirectory;            // one folder per drive letter below it: <dir>/c/...
    std::set<std::string> ReadOnlyFiles;  // DOS paths, lower case, that cannot be opened for writing
    std::map<uint16_t, OpenFile> Files;   // open handles
    int64_t DiskFree = -1;                // bytes that writes may still add to the disk; -1: no limit
    uint32_t UnreadableFrom = 0;          // a read that starts at a file position in [From, To) fails
    uint32_t UnreadableTo = 0;
    bool DiskGone = false;        // every open, read and write fails, as with the disk out
    bool WriteProtected = false;  // every write to a file fails, as on a write-protected disk
    // The INT 24h vector in force at each disk error (an unreadable range, DiskGone), where DOS would call it.
    std::vector<uint32_t> CriticalErrorVectors;
    std::function<void(uint16_t)> OnKeyRead;  // called with each key that INT 16h function 00h hands out
    uint8_t CurrentDrive = 2;                 // 0 = A
    uint16_t Version = 0x0400;                // function 30h: major << 8 | minor
    bool ShareInstalled = false;              // SHARE answers INT 2Fh AX=1000h
    bool InstalledCopy = false;               // a resident copy answers the installed check
    uint16_t InstalledSegment = 0;            // BX and CX of its answer to the status query; 0 from an older copy
    uint16_t InstalledLayout = 0;
    bool XmsInstalled = false;                           // an extended memory driver answers INT 2Fh 4300h
    uint16_t XmsFreeKilobytes = 0;                       // what is left for new blocks
    std::map<uint16_t, std::vector<uint8_t>> XmsBlocks;  // allocated blocks by handle
    std::deque<uint16_t> Keys;                           // BIOS keyboard queue of key words
    uint8_t VideoStateSupported = 0x1C;                  // AL answered by INT 10h AX=1C00h
    uint16_t VideoStateBlocks = 12;                      // BX answered by INT 10h AX=1C00h (64-byte blocks)
    std::vector<uint8_t> SavedVideoState;                // what INT 10h AX=1C01h stored, to be checked on 1C02h
    bool VideoStateRestored = false;
    uint16_t CurrentPsp = 0;                                // DOS's current process
    uint16_t AllocationStrategy = 0;                        // function 58h: 0 first fit, 40h upper memory only
    bool UpperMemorySupported = false;                      // a DOS that links upper memory (5 and later)
    bool UpperMemoryLinked = false;                         // the block at 9FFFh leads on into upper memory
    std::map<std::string, std::function<void()>> Programs;  // runnable programs by DOS path, lower case
};

// The one simulated PC. Reset() gives a fresh one: zeroed memory, a BIOS data area for colour text mode 3,
// an empty log, an empty host directory (one per process, removed at its exit), ProgramPsp 0800h and the start-up facts
// of a small program.
Machine& Pc();
void Reset();

// DOS's list of lists lies at 0070:0026, so the segment of the first memory control block is the word at 0070:0024.
constexpr uint16_t ListOfListsSegment = 0x0070;
constexpr uint16_t ListOfListsOffset = 0x0026;

// Addresses and memory.
uint32_t Linear(uint16_t segment, uint16_t offset);
void WriteBytes(uint16_t segment, uint16_t offset, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(uint16_t segment, uint16_t offset, uint32_t length);

// Files: DOS paths are mapped below HostDirectory, one folder per drive, lower case.
std::string HostPath(const std::string& dosPath);
void WriteFile(const std::string& dosPath, const std::string& contents);
std::string ReadFile(const std::string& dosPath);
bool FileExists(const std::string& dosPath);
void RemoveFile(const std::string& dosPath);

// The log, filtered.
std::vector<Call> InterruptCalls(uint8_t number);
std::vector<Call> DosCalls(uint8_t function);

// An extended memory driver with kilobytes free, its entry point at XmsDriverAddress starting with the short jump
// and three NOPs that a driver's hookable entry has.
constexpr uint16_t XmsDriverSegment = 0xC800;
constexpr uint16_t XmsDriverOffset = 0x0010;
void InstallXmsDriver(uint16_t kilobytes);

// Sets the BIOS video mode byte (0040:0049) as a mode set would.
void SetBiosVideoMode(uint8_t mode);

}  // namespace sim
