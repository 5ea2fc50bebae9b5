// dos_services.cpp — the DOS services of the simulated PC: files below the host directory, memory blocks, exec, exit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/platform.h"
#include "platform/sim/log.h"
#include "platform/sim/memory_arena.h"

namespace {

// Carries out INT 21h calls against the simulated machine: a handle stands for a host path and a
// position, memory calls edit the block chain, and exec runs a registered function. Each public
// function records its registers before it does its work, and a failure comes back with Failed set
// and the DOS error code as the value. Near and far reads and writes meet in ReadBytes and
// WriteBytes. Host files are opened and closed within one call, so the position lives in Files
// alone. The two exit functions leave by exception.
constexpr uint16_t ErrorInvalidFunction = 1;
constexpr uint16_t ErrorFileNotFound = 2;
constexpr uint16_t ErrorAccessDenied = 5;
constexpr uint16_t ErrorInvalidHandle = 6;
constexpr uint16_t ErrorNotEnoughMemory = 8;
constexpr uint16_t ErrorInvalidBlock = 9;
constexpr uint16_t ErrorReadFault = 0x1E;

constexpr uint16_t FirstFileHandle = 5;

DosResult Success(uint16_t value) {
    return DosResult{false, value};
}

DosResult Failure(uint16_t error) {
    return DosResult{true, error};
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Builds the key used for ReadOnlyFiles and Programs: lower case, drive letter, then a backslash.
// With CurrentDrive 2, "FOO.TXT" becomes "c:foo.txt" and then "c:\foo.txt". Entries in those two
// collections must have this form to be found.
std::string WithDrive(const std::string& dosPath) {
    std::string path = Lower(dosPath);
    if (path.size() < 2 || path[1] != ':') {
        path = std::string(1, static_cast<char>('a' + sim::Pc().CurrentDrive)) + ":" + path;
    }
    if (path.size() > 2 && path[2] != '\\') {
        path.insert(2, "\\");
    }
    return path;
}

// A disk error: DOS calls INT 24h, and the caller sees the error when the handler answers Fail.
DosResult DiskError() {
    // The handler itself is not run. Its address is taken from the vector at 0:90h, offset in the
    // low word and segment in the high word, so the list shows which handler was installed at the
    // moment of the error.
    sim::Pc().CriticalErrorVectors.push_back(static_cast<uint32_t>(PeekWord(0, 0x24 * 4)) |
                                             static_cast<uint32_t>(PeekWord(0, 0x24 * 4 + 2)) << 16);
    return Failure(ErrorReadFault);
}

uint16_t NewHandle(const std::string& hostPath) {
    // Takes the lowest free number from 5 up, as DOS leaves 0 to 4 to the standard devices. A
    // closed handle's number is therefore given out again.
    uint16_t handle = FirstFileHandle;
    while (sim::Pc().Files.count(handle) != 0) {
        ++handle;
    }
    sim::Pc().Files[handle] = sim::OpenFile{hostPath, 0};
    return handle;
}

uint32_t FileSize(const std::string& hostPath) {
    // The error_code overload keeps a missing file from throwing; its size counts as 0.
    std::error_code error;
    auto size = std::filesystem::file_size(hostPath, error);
    return error ? 0 : static_cast<uint32_t>(size);
}

// Writes up to length bytes at the handle's position; a full disk makes the count short, as DOS does.
DosResult WriteBytes(uint16_t handle, const uint8_t* data, uint16_t length) {
    sim::Machine& pc = sim::Pc();
    // Standard output has no entry in Files, so it must be handled before the lookup. It also
    // ignores the disk state.
    if (handle == 1) {
        pc.StandardOutput.append(reinterpret_cast<const char*>(data), length);
        return Success(length);
    }
    auto file = pc.Files.find(handle);
    if (file == pc.Files.end()) {
        return Failure(ErrorInvalidHandle);
    }
    if (pc.DiskGone || pc.WriteProtected) {
        return DiskError();
    }
    uint32_t size = FileSize(file->second.HostPath);
    uint32_t end = file->second.Position + length;
    uint32_t count = length;
    // Only growth of the file uses up free space, and a negative DiskFree means no limit. With
    // size 100, position 95, length 50 and 10 bytes free, room is 10 and count is 110 - 95 = 15:
    // five bytes overwrite old data and ten extend the file.
    if (pc.DiskFree >= 0 && end > size && end - size > pc.DiskFree) {
        uint32_t room = static_cast<uint32_t>(pc.DiskFree);
        count = file->second.Position >= size + room ? 0 : size + room - file->second.Position;
    }
    int fd = open(file->second.HostPath.c_str(), O_WRONLY);
    if (fd < 0) {
        return Failure(ErrorAccessDenied);
    }
    if (length == 0) {
        // A write of no bytes sets the file's length to the current position.
        int truncated = ftruncate(fd, file->second.Position);
        close(fd);
        return truncated == 0 ? Success(0) : Failure(ErrorAccessDenied);
    }
    ssize_t written = count == 0 ? 0 : pwrite(fd, data, count, file->second.Position);
    close(fd);
    if (written < 0) {
        return Failure(ErrorAccessDenied);
    }
    uint32_t newEnd = file->second.Position + static_cast<uint32_t>(written);
    // Charges what was really written beyond the old size. In the example above newEnd is 110, so
    // 10 bytes are taken and DiskFree reaches 0.
    if (pc.DiskFree >= 0 && newEnd > size) {
        pc.DiskFree -= newEnd - size;
    }
    file->second.Position = newEnd;
    return Success(static_cast<uint16_t>(written));
}

DosResult ReadBytes(uint16_t handle, uint8_t* data, uint16_t length) {
    auto file = sim::Pc().Files.find(handle);
    if (file == sim::Pc().Files.end()) {
        return Failure(ErrorInvalidHandle);
    }
    uint32_t position = file->second.Position;
    // Only the position where the read starts is compared with the unreadable range; its upper
    // bound is exclusive.
    if (sim::Pc().DiskGone || (position >= sim::Pc().UnreadableFrom && position < sim::Pc().UnreadableTo)) {
        return DiskError();
    }
    int fd = open(file->second.HostPath.c_str(), O_RDONLY);
    if (fd < 0) {
        return Failure(ErrorAccessDenied);
    }
    ssize_t count = pread(fd, data, length, file->second.Position);
    close(fd);
    if (count < 0) {
        return Failure(ErrorAccessDenied);
    }
    // At the end of the file pread gives 0, which is a success with no bytes, and the position
    // stays where it is.
    file->second.Position += static_cast<uint32_t>(count);
    return Success(static_cast<uint16_t>(count));
}

// DOS puts vectors 22h to 24h back from the PSP of the program that ends.
void RestoreTerminateVectors() {
    uint16_t psp = sim::Pc().CurrentPsp;
    // Copies 12 bytes, three far pointers, from offset 0Ah of the current PSP to 0:88h. CurrentPsp
    // must name the program that is ending, or another program's copies are put back.
    for (uint16_t k = 0; k < 12; ++k) {
        PokeByte(0, static_cast<uint16_t>(0x22 * 4 + k), PeekByte(psp, static_cast<uint16_t>(0x0A + k)));
    }
}

uint32_t PositionOf(uint16_t handle) {
    auto file = sim::Pc().Files.find(handle);
    return file == sim::Pc().Files.end() ? 0 : file->second.Position;
}

}  // namespace

DosResult DosWrite(uint16_t handle, const void* data, uint16_t length) {
    // The position is logged as it stood before the transfer, which moves it. An unknown handle
    // logs 0.
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x4000, handle, length, NearOffset(data), DataSegment()).FilePosition =
        PositionOf(handle);
    return WriteBytes(handle, static_cast<const uint8_t*>(data), length);
}

DosResult DosWriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x4000, handle, length, offset, segment).FilePosition =
        PositionOf(handle);
    // Fetches through FarByte, so a source in the plane window is read with the current read map
    // or chaining. The offset wraps within its segment: after FFFFh comes 0.
    std::vector<uint8_t> bytes(length);
    for (uint16_t i = 0; i < length; ++i) {
        bytes[i] = sim::FarByte(segment, static_cast<uint16_t>(offset + i));
    }
    return WriteBytes(handle, bytes.data(), length);
}

DosResult DosRead(uint16_t handle, void* data, uint16_t length) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x3F00, handle, length, NearOffset(data), DataSegment()).FilePosition =
        PositionOf(handle);
    return ReadBytes(handle, static_cast<uint8_t*>(data), length);
}

DosResult DosReadFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x3F00, handle, length, offset, segment).FilePosition =
        PositionOf(handle);
    std::vector<uint8_t> bytes(length);
    DosResult result = ReadBytes(handle, bytes.data(), length);
    if (!result.Failed) {
        // Only the bytes that were read are stored, so after a short read the rest of the far
        // buffer keeps its old contents.
        for (uint16_t i = 0; i < result.Value; ++i) {
            sim::SetFarByte(segment, static_cast<uint16_t>(offset + i), bytes[i]);
        }
    }
    return result;
}

DosResult DosCreate(const char* path, uint16_t attribute) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x3C00, 0, attribute, NearOffset(path), DataSegment());
    std::string host = sim::HostPath(path);
    if (!std::filesystem::is_directory(std::filesystem::path(host).parent_path())) {
        // Error 3 is DOS's "path not found"; the directory must exist, as it is not created here.
        return Failure(3);
    }
    // This has to come before open, whose O_TRUNC would already have emptied the protected file.
    if (sim::Pc().ReadOnlyFiles.count(WithDrive(path)) != 0) {
        return Failure(ErrorAccessDenied);
    }
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return Failure(ErrorAccessDenied);
    }
    close(fd);
    return Success(NewHandle(host));
}

DosResult DosDelete(const char* path) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x4100, 0, 0, NearOffset(path), DataSegment());
    std::string host = sim::HostPath(path);
    if (!std::filesystem::is_regular_file(host)) {
        return Failure(ErrorFileNotFound);
    }
    if (sim::Pc().ReadOnlyFiles.count(WithDrive(path)) != 0) {
        return Failure(ErrorAccessDenied);
    }
    // The size is added while the file still exists, since FileSize gives 0 once it is removed. A
    // negative DiskFree is left alone because it means unlimited.
    if (sim::Pc().DiskFree >= 0) {
        sim::Pc().DiskFree += FileSize(host);
    }
    std::filesystem::remove(host);
    return Success(0);
}

DosResult DosOpen(const char* path, uint8_t accessMode) {
    sim::Record(sim::CallKind::Interrupt, 0x21, static_cast<uint16_t>(0x3D00 | accessMode), 0, 0, NearOffset(path),
                DataSegment());
    // Tested before the path is looked at, so with the disk gone even a missing file reports a
    // disk error.
    if (sim::Pc().DiskGone) {
        return DiskError();
    }
    std::string host = sim::HostPath(path);
    if (!std::filesystem::is_regular_file(host)) {
        return Failure(ErrorFileNotFound);
    }
    // The low two bits hold the access wanted, and 0 is read only. A protected file thus opens
    // with 40h but not with 42h, where 42h & 3 is 2.
    if ((accessMode & 3) != 0 && sim::Pc().ReadOnlyFiles.count(WithDrive(path)) != 0) {
        return Failure(ErrorAccessDenied);
    }
    return Success(NewHandle(host));
}

DosResult DosClose(uint16_t handle) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x3E00, handle);
    if (sim::Pc().Files.erase(handle) == 0) {
        return Failure(ErrorInvalidHandle);
    }
    return Success(0);
}

SeekResult DosSeek(uint16_t handle, SeekMethod method, uint32_t offset) {
    sim::Record(sim::CallKind::Interrupt, 0x21, static_cast<uint16_t>(0x4200 | method), handle,
                static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset));
    auto file = sim::Pc().Files.find(handle);
    if (file == sim::Pc().Files.end()) {
        return SeekResult{true, ErrorInvalidHandle};
    }
    uint32_t base = 0;
    if (method == SeekFromCurrent) {
        base = file->second.Position;
    } else if (method == SeekFromEnd) {
        base = FileSize(file->second.HostPath);
    }
    // The sum wraps at 32 bits, which lets an offset act as negative: base 100 plus FFFFFFF6h
    // gives 90. A position past the end is accepted and the file itself is not changed.
    file->second.Position = base + offset;
    return SeekResult{false, file->second.Position};
}

uint8_t DosCurrentDrive() {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x1900);
    return sim::Pc().CurrentDrive;
}

uint16_t DosVersion() {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x3000);
    return sim::Pc().Version;
}

uint8_t DosInputStatus() {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x0B00);
    // Unlike KeyboardHasKey, an empty queue is an ordinary answer here and does not throw.
    return sim::Pc().Keys.empty() ? 0x00 : 0xFF;
}

DosResult DosExecute(const char* path, const ExecParameterBlock* parameters) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x4B00, NearOffset(parameters), 0, NearOffset(path), DataSegment(),
                DataSegment());
    // Looks in Programs, not on the host disk, so a file of that name alone cannot be run. The
    // parameter block is only recorded by its address.
    auto program = sim::Pc().Programs.find(WithDrive(path));
    if (program == sim::Pc().Programs.end()) {
        return Failure(ErrorFileNotFound);
    }
    // Runs to its end before exec returns; an exception thrown inside passes straight on to the
    // caller.
    program->second();
    return Success(0);
}

DosResult DosFreeMemory(uint16_t segment) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x4900, 0, 0, 0, 0, segment);
    // The header is the paragraph just below the block: type at byte 0, owner at bytes 1 and 2,
    // size at bytes 3 and 4. Clearing the owner marks the block free. Neighbouring free blocks are
    // not joined, so two freed halves do not serve one larger request.
    uint32_t header = sim::Linear(static_cast<uint16_t>(segment - 1), 0);
    uint8_t type = sim::Pc().Memory[header];
    if (type != 'M' && type != 'Z') {
        return Failure(ErrorInvalidBlock);
    }
    sim::Pc().Memory[header + 1] = 0;
    sim::Pc().Memory[header + 2] = 0;
    return Success(0);
}

FarPointer DosListOfLists() {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x5200);
    return FarPointer{sim::ListOfListsOffset, sim::ListOfListsSegment};
}

DosResult DosAllocateMemory(uint16_t paragraphs) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x4800, paragraphs);
    sim::Machine& pc = sim::Pc();
    // Upper memory alone is searched only when the strategy asks for it and the link is on.
    // Otherwise the search starts at the bottom of the chain and can still reach linked upper
    // blocks. No other strategy bit is looked at.
    bool upperOnly = pc.UpperMemoryLinked && (pc.AllocationStrategy & sim::UpperMemoryOnly) != 0;
    uint16_t segment = sim::AllocateBlock(pc.CurrentPsp, paragraphs, upperOnly ? sim::ConventionalEnd : 0);
    return segment == 0 ? Failure(ErrorNotEnoughMemory) : Success(segment);
}

uint16_t DosAllocationStrategy() {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x5800);
    return sim::Pc().AllocationStrategy;
}

DosResult DosSetAllocationStrategy(uint16_t strategy) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x5801, strategy);
    // The value is stored unchecked and stays in force until the next call, as neither exit
    // function resets it.
    sim::Pc().AllocationStrategy = strategy;
    return Success(strategy);
}

DosResult DosUpperMemoryLink() {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x5802);
    if (!sim::Pc().UpperMemorySupported) {
        return Failure(ErrorInvalidFunction);
    }
    return Success(sim::Pc().UpperMemoryLinked ? 1 : 0);
}

DosResult DosSetUpperMemoryLink(uint16_t linked) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x5803, linked);
    if (!sim::Pc().UpperMemorySupported) {
        return Failure(ErrorInvalidFunction);
    }
    sim::LinkUpperMemory(linked != 0);
    return Success(0);
}

void DosSetCurrentPsp(uint16_t psp) {
    sim::Record(sim::CallKind::Interrupt, 0x21, 0x5000, psp);
    // Later allocations are owned by this PSP, and the exit functions restore vectors 22h to 24h
    // from it.
    sim::Pc().CurrentPsp = psp;
}

void DosTerminate(uint8_t returnCode) {
    sim::Record(sim::CallKind::Interrupt, 0x21, static_cast<uint16_t>(0x4C00 | returnCode));
    // The vectors must be restored before the throw, because nothing after it runs. Open handles
    // and memory blocks are left as they are.
    RestoreTerminateVectors();
    throw sim::ProgramExit{returnCode, false, 0};
}

void DosKeepResident(uint8_t returnCode, uint16_t paragraphs) {
    sim::Record(sim::CallKind::Interrupt, 0x21, static_cast<uint16_t>(0x3100 | returnCode), 0, 0, paragraphs);
    RestoreTerminateVectors();
    // The paragraphs to keep travel in the exception; the program's memory block is not resized
    // here.
    throw sim::ProgramExit{returnCode, true, paragraphs};
}
