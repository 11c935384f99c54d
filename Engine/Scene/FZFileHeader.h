// FZFileHeader: the block that opens every document, part and texture file: the file kind's magic
// text, the format version as four ASCII digits, and zero bytes up to the block size. The header
// object owns its copy of the magic and always writes the version this program writes (10); reading
// checks a file's block and hands back that file's version, which the caller passes on to the
// record readers. The texture and part file load/save functions below build on it.
#pragma once

#include <cstdio>
#include <memory>

class FByteReader;
class FByteWriter;
class FZAttributeEx;
class FZPart;

class FZFileHeader {
public:
    // The format version written by this program and the newest one it reads.
    static constexpr int kCurrentVersion = 10;
    // Files of this version or older have a 512-byte block whatever the header object says.
    static constexpr int kOldBlockVersion = 3;
    static constexpr int kOldBlockSize = 512;
    static constexpr int kMaxMagicLength = 64;

    // An empty header: no magic, block size 0; only its version is of use.
    FZFileHeader();
    // Copies magicLength bytes of magic (at most kMaxMagicLength).
    FZFileHeader(const char* magic, int magicLength, int blockSize);
    FZFileHeader(const FZFileHeader& other);
    FZFileHeader& operator=(const FZFileHeader& other);
    ~FZFileHeader();

    static FZFileHeader FZFileHeaderEmpty() { return FZFileHeader(); }
    // The headers of the three file kinds.
    static FZFileHeader Document();
    static FZFileHeader PartFile();
    static FZFileHeader TextureFile();

    // The header's own version (10); reading a file never changes it.
    int GetVersion() const { return version; }
    int GetBlockSize() const { return blockSize; }
    const char* GetMagic() const { return magic.get(); }
    int GetMagicLength() const { return magicLength; }

    // The whole block; 0, or -7 when a write fails or the header has no magic.
    int Write(FByteWriter& out) const;
    int Write(FILE* file) const;
    // Checks the block and returns the file's version (1..10) in fileVersion, which is set only on
    // success. 0; -8 when the input ends before the magic and version are whole, the magic differs
    // or the version is not four digits of a version from 1 on; -9 when the file is newer than this
    // program; -6 when the rest of the block runs short or bytes cannot be read.
    int Read(FByteReader& in, int& fileVersion) const;
    int Read(FILE* file, int& fileVersion) const;

private:
    int version = kCurrentVersion;
    int blockSize = 0;
    std::unique_ptr<char[]> magic;
    int magicLength = 0;
};

// Reads only the header block of the file at path, when that is a regular file (nothing else is
// opened, so nothing is waited on): 0 when the block is this header's (its magic, a version this
// program reads and the rest of the block), else the code FZFileHeader::Read gives; -5 when the
// file cannot be opened or is not a regular file. A caller whose load of a file was refused with
// -8 learns from it whether the file is of another kind (-8 here too) or one of this kind damaged
// after its header (0).
int CheckFileHeader(const char* path, const FZFileHeader& header);

// Texture files (*.kva): the texture header and one texture record. Loading reads into a fresh
// record with the defaults, so the fields an older file lacks take their default values, and
// replaces out only when the whole file was read: 0, -5, -6, -8, -9 or -2. Saving writes a
// temporary file beside path and puts it in place only when every byte was written, so a failed
// save (-5, -7) leaves the old file as it was.
int LoadTextureFile(const char* path, FZAttributeEx& out);
int SaveTextureFile(const char* path, const FZAttributeEx& attribute);
// The same from and to memory.
int ReadTextureFile(FByteReader& in, FZAttributeEx& out);
int WriteTextureFile(FByteWriter& out, const FZAttributeEx& attribute);

// Part files (*.kvp): the part header, int32 1 and one part record. Loading fills out only when the
// whole file was read (the part keeps its position from the file); saving is atomic as above.
// A part file holds a part for a document: its record is looked over before the part is built,
// and refused at once with -10 when the part read would not be kept (RecordRefusal,
// FZPartRecordWeight.h), with -2 when it would not fit the work memory's budget.
int LoadPartFile(const char* path, FZPart& out);
int SavePartFile(const char* path, const FZPart& part);
int ReadPartFile(FByteReader& in, FZPart& out);
int WritePartFile(FByteWriter& out, const FZPart& part);
