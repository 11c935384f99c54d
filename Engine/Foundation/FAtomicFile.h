// FAtomicFile: writes a file under a temporary name beside its target and renames it into place
// only when every byte is written, so that a failed save never leaves a half-written file where an
// older good one was. The new file keeps the old one's permission bits, a target that is a
// symbolic link has the file it points to replaced (the link stays), and the file and its folder
// are flushed before success is reported. Used by every saver; an uncommitted file is removed on
// destruction. The temporary file is locked while the save runs, and the next save of the same
// target removes the ones whose saves were abandoned (their program was killed), never one still
// being written (see FileReplace.h).
#pragma once

#include <cstdio>
#include <string>

class FAtomicFile {
public:
    FAtomicFile() = default;
    FAtomicFile(const FAtomicFile&) = delete;
    FAtomicFile& operator=(const FAtomicFile&) = delete;
    ~FAtomicFile();

    // Creates the temporary file beside path; 0, or -5 when it cannot be created.
    int Open(const char* path);
    FILE* GetFile() const { return file; }
    // Writes size bytes; 0, or -7.
    int Write(const void* bytes, size_t size);
    // Flushes, closes and renames the temporary file over the target, then flushes the folder;
    // 0, or -7 (before the rename: the temporary file is then gone and the target untouched).
    // The waits on the disk give the program its turns (WaitPollingWork); work stopped by then
    // (the work's last look, PollWorkNow, comes before the rename) leaves the target untouched
    // too, with kWorkBoundCode.
    int Commit();
    // Commit for a file written whole once begun (a document: what is saved is never stopped half
    // way): no last look, so a stop asked meanwhile does not keep the old file.
    int CommitWhole();
    // Closes and removes the temporary file (the program given its turns while a large one goes).
    void Abort();

private:
    int Finish(bool lastLook);

    FILE* file = nullptr;
    std::string target;
    std::string temporary;
};
