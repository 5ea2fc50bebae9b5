// machine.cpp — the simulated PC's state, its reset, and the memory, file and log helpers that tests use.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "platform/sim/sim.h"

// Owns the single simulated machine and the host folder that stands in for its disks. Pc() creates
// the machine on first use and Reset replaces it, after which the program globals and BIOS bytes
// have their starting values. The remaining helpers prepare and inspect memory, files and the call
// log directly, without logging anything themselves. HostPath is the one place where a DOS path
// becomes a host path, so files written by a helper are found by the DOS services.
uint16_t ProgramPsp;
uint16_t ProgramStackTop;
uint16_t ProgramParagraphs;
uint16_t ProgramResidentParagraphs;
uint16_t ProgramTailOffset;

namespace sim {

namespace {

Machine* TheMachine = nullptr;
std::string TheHostDirectory;

void RemoveHostDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(TheHostDirectory, ignored);
}

// One folder per process, emptied for every fresh machine and removed when the process ends, so that neither the
// files of one test reach the next nor a folder stays behind.
std::string EmptyHostDirectory() {
    std::error_code ignored;
    if (TheHostDirectory.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path(ignored) / "pagedock-sim-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string's own buffer, so pattern holds the real folder
        // name afterwards. On failure TheHostDirectory stays empty and the next call tries again.
        if (mkdtemp(pattern.data()) == nullptr) {
            return std::string();
        }
        TheHostDirectory = pattern;
        // Reached only when the folder is first made, so the cleanup is registered once.
        std::atexit(RemoveHostDirectory);
        return TheHostDirectory;
    }
    for (const auto& entry : std::filesystem::directory_iterator(TheHostDirectory, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    return TheHostDirectory;
}

}  // namespace

// Do not keep the reference across Reset, which deletes the machine it refers to.
Machine& Pc() {
    if (TheMachine == nullptr) {
        Reset();
    }
    return *TheMachine;
}

void Reset() {
    // The memory of the machine before is zeroed for the new one rather than given back and allocated afresh: a
    // fuzz target resets once per input.
    Machine* before = TheMachine;
    // The pointer must be set before the steps below: SetBiosVideoMode calls Pc(), which would
    // otherwise start another Reset.
    TheMachine = new Machine();
    Machine& pc = *TheMachine;
    if (before != nullptr) {
        pc.Memory.swap(before->Memory);
        for (int plane = 0; plane < 4; ++plane) {
            pc.Planes[plane].swap(before->Planes[plane]);
        }
        delete before;
    }
    // Must follow the swap, which brings in the old contents, and precede SetBiosVideoMode, which
    // writes into Memory.
    pc.Memory.assign(0x100000, 0);
    for (auto& plane : pc.Planes) {
        plane.assign(0x10000, 0);
    }
    pc.HostDirectory = EmptyHostDirectory();
    SetBiosVideoMode(3);
    // The program starts at segment 800h with 600h paragraphs. No memory block chain is laid out
    // here; that takes LayOutDosChain or LayOutChain.
    ProgramPsp = 0x0800;
    ProgramStackTop = 0x6000;
    ProgramParagraphs = 0x0600;
    ProgramResidentParagraphs = 0x0400;
    ProgramTailOffset = 0x3800;
    pc.CurrentPsp = ProgramPsp;
}

uint32_t Linear(uint16_t segment, uint16_t offset) {
    // Addresses wrap at one megabyte: FFFF:0010 gives 100000h, which becomes 0.
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

void WriteBytes(uint16_t segment, uint16_t offset, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Goes to Memory directly, past the VGA planes. The offset runs on beyond 64 KB instead of
        // wrapping in its segment: from 1000:FFFF the second byte lands at 20000h. ReadBytes does
        // the same.
        Pc().Memory[(Linear(segment, 0) + offset + i) & 0xFFFFF] = bytes[i];
    }
}

std::vector<uint8_t> ReadBytes(uint16_t segment, uint16_t offset, uint32_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) {
        bytes[i] = Pc().Memory[(Linear(segment, 0) + offset + i) & 0xFFFFF];
    }
    return bytes;
}

// Each drive is a folder below the host directory, so "C:\DIR\A.TXT" becomes its "/c/dir/a.txt". A
// path without a drive uses CurrentDrive, and a relative path starts at the drive's root.
std::string HostPath(const std::string& dosPath) {
    std::string path = dosPath;
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    char drive = static_cast<char>('a' + Pc().CurrentDrive);
    if (path.size() >= 2 && path[1] == ':') {
        drive = path[0];
        path = path.substr(2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path[0] == '/') {
        path.erase(0, 1);
    }
    return Pc().HostDirectory + "/" + drive + "/" + path;
}

void WriteFile(const std::string& dosPath, const std::string& contents) {
    std::string host = HostPath(dosPath);
    // Creates the drive's folder as well, which DosCreate needs to find before it will make a file
    // there.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << contents;
}

// A missing file reads as an empty string, just like a file with no bytes; FileExists tells the
// two apart.
std::string ReadFile(const std::string& dosPath) {
    std::ifstream in(HostPath(dosPath), std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool FileExists(const std::string& dosPath) {
    return std::filesystem::is_regular_file(HostPath(dosPath));
}

void RemoveFile(const std::string& dosPath) {
    std::filesystem::remove(HostPath(dosPath));
}

std::vector<Call> InterruptCalls(uint8_t number) {
    std::vector<Call> calls;
    for (const Call& call : Pc().Calls) {
        if (call.Kind == CallKind::Interrupt && call.Number == number) {
            calls.push_back(call);
        }
    }
    return calls;
}

// Filters INT 21h by AH and keeps the order of calls. Function 40h thus finds both near and far
// writes.
std::vector<Call> DosCalls(uint8_t function) {
    std::vector<Call> calls;
    for (const Call& call : InterruptCalls(0x21)) {
        if (call.AH() == function) {
            calls.push_back(call);
        }
    }
    return calls;
}

void SetBiosVideoMode(uint8_t mode) {
    Pc().Memory[0x449] = static_cast<uint8_t>(mode & 0x7F);
    // Only bit 7 of 487h belongs to the mode; the other bits are kept.
    Pc().Memory[0x487] = static_cast<uint8_t>((Pc().Memory[0x487] & 0x7F) | (mode & 0x80));
    // Only mode 13h starts chained, with or without bit 7. A mode set so undoes an earlier change
    // made through the sequencer ports.
    Pc().SequencerMemoryMode = (mode & 0x7F) == 0x13 ? Chain4 | 0x06 : 0x06;
}

}  // namespace sim
