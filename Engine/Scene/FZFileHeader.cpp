#include "FZFileHeader.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "FAtomicFile.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FRegularFile.h"
#include "FZAttributeEx.h"
#include "FZPart.h"
#include "FZPartRecordWeight.h"
#include "WorkMemory.h"

namespace {

// The most a part or texture file read from a pipe may hold.
constexpr size_t kMaxStreamBytes = size_t(1) << 30;

constexpr char kDocumentMagic[] = "<Korvelaine>";
constexpr char kPartMagic[] = "<Korvelaine Part>";
constexpr char kTextureMagic[] = "<Korvelaine Attribute>";

// Opens path, runs write on a writer over a temporary file beside it and puts the file in place
// only when everything was written.
template <typename WriteBody>
int SaveAtomically(const char* path, WriteBody write)
{
    FAtomicFile file;
    int rc = file.Open(path);
    if (rc != 0) return -5;
    FByteWriter out(file.GetFile());
    rc = write(out);
    if (rc == 0) rc = out.Status();
    if (rc != 0) {
        file.Abort();
        return rc;
    }
    return file.Commit();
}

template <typename ReadBody>
int LoadFrom(const char* path, ReadBody read)
{
    if (!path || !*path) return -5;
    FILE* file = std::fopen(path, "rb");
    if (!file) return -5;
    int rc;
    {
        // A pipe is read into memory first, so that the readers' size checks see its length.
        std::vector<uint8_t> buffered;
        FByteReader in(file);
        rc = in.BufferUnknownSize(buffered, kMaxStreamBytes);
        if (rc == 0) rc = read(in);
    }
    std::fclose(file);
    return rc;
}

}  // namespace

FZFileHeader::FZFileHeader() = default;

FZFileHeader::FZFileHeader(const char* text, int length, int size) : blockSize(size)
{
    if (!text || length <= 0) return;
    if (length > kMaxMagicLength) length = kMaxMagicLength;
    magic.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!magic) return;  // a header without magic refuses to write
    std::memcpy(magic.get(), text, static_cast<size_t>(length));
    magic[length] = '\0';
    magicLength = length;
}

FZFileHeader::FZFileHeader(const FZFileHeader& other)
    : FZFileHeader(other.magic.get(), other.magicLength, other.blockSize)
{
    version = other.version;
}

FZFileHeader& FZFileHeader::operator=(const FZFileHeader& other)
{
    if (this != &other) {
        FZFileHeader copy(other);
        std::swap(version, copy.version);
        std::swap(blockSize, copy.blockSize);
        std::swap(magic, copy.magic);
        std::swap(magicLength, copy.magicLength);
    }
    return *this;
}

FZFileHeader::~FZFileHeader() = default;

FZFileHeader FZFileHeader::Document() { return FZFileHeader(kDocumentMagic, 12, 64); }
FZFileHeader FZFileHeader::PartFile() { return FZFileHeader(kPartMagic, 17, 64); }
FZFileHeader FZFileHeader::TextureFile() { return FZFileHeader(kTextureMagic, 22, 26); }

int FZFileHeader::Write(FByteWriter& out) const
{
    if (!magic || magicLength <= 0) return -7;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", version);
    out.WriteBytes(magic.get(), static_cast<size_t>(magicLength));
    out.WriteBytes(digits, 4);
    const int padding = blockSize - magicLength - 4;
    if (padding > 0) out.WriteZeros(static_cast<size_t>(padding));
    return out.Status() == 0 ? 0 : -7;
}

int FZFileHeader::Write(FILE* file) const
{
    if (!file) return -7;
    FByteWriter out(file);
    return Write(out);
}

int FZFileHeader::Read(FByteReader& in, int& fileVersion) const
{
    // A file that ends before its magic and version are whole is too short to be a file of this
    // kind, whatever it holds: that is told apart from bytes that are there but cannot be read.
    // A file that names its kind and version and then ends is one of the kind, cut short.
    const auto tooShort = [&in](size_t bytes) {
        return in.Remaining() != SIZE_MAX && in.Remaining() < bytes;
    };
    char text[kMaxMagicLength];
    if (magicLength > 0) {
        if (tooShort(static_cast<size_t>(magicLength) + 4)) return -8;
        if (in.ReadBytes(text, static_cast<size_t>(magicLength)) != 0) return -6;
        if (std::memcmp(text, magic.get(), static_cast<size_t>(magicLength)) != 0) return -8;
    }
    char digits[4];
    if (tooShort(4)) return -8;
    if (in.ReadBytes(digits, 4) != 0) return -6;
    int found = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -8;
        found = found * 10 + (c - '0');
    }
    if (found > version) return -9;
    if (found < 1) return -8;
    const int block = found <= kOldBlockVersion ? kOldBlockSize : blockSize;
    const int rest = block - magicLength - 4;
    if (rest > 0 && in.Skip(static_cast<size_t>(rest)) != 0) return -6;
    fileVersion = found;
    return 0;
}

int FZFileHeader::Read(FILE* file, int& fileVersion) const
{
    if (!file) return -6;
    FByteReader in(file);
    return Read(in, fileVersion);
}

int CheckFileHeader(const char* path, const FZFileHeader& header)
{
    FILE* file = OpenRegularFile(path);
    if (!file) return -5;
    int version = 0;
    const int rc = header.Read(file, version);
    std::fclose(file);
    return rc;
}

int ReadTextureFile(FByteReader& in, FZAttributeEx& out)
{
    int version = 0;
    int rc = FZFileHeader::TextureFile().Read(in, version);
    if (rc != 0) return rc;
    FZAttributeEx read;
    rc = read.Read(in, version);
    if (rc != 0) return rc;
    out = read;
    return 0;
}

int WriteTextureFile(FByteWriter& out, const FZAttributeEx& attribute)
{
    int rc = FZFileHeader::TextureFile().Write(out);
    if (rc != 0) return rc;
    return attribute.Write(out, FZFileHeader::kCurrentVersion);
}

int LoadTextureFile(const char* path, FZAttributeEx& out)
{
    return LoadFrom(path, [&](FByteReader& in) { return ReadTextureFile(in, out); });
}

int SaveTextureFile(const char* path, const FZAttributeEx& attribute)
{
    return SaveAtomically(path, [&](FByteWriter& out) { return WriteTextureFile(out, attribute); });
}

int ReadPartFile(FByteReader& in, FZPart& out)
{
    int version = 0;
    int rc = FZFileHeader::PartFile().Read(in, version);
    if (rc != 0) return rc;
    int32_t ignored;
    if (in.ReadI32(ignored) != 0) return -6;
    if (in.CanReturn()) {
        // Looked over first, its rows' values included: a part the program would not keep (its
        // record does not carry its pixels) or could not hold is refused before it is built.
        const size_t at = in.Position();
        PartRecordShape shape;
        rc = ScanPartRecord(in, version, FZPart::kMaxRecordPixels, true, shape);
        if (rc != 0) return rc;
        if (shape.refusal != 0) return shape.refusal;
        if (!FitsWorkMemory(PartRecordBuildBytes(shape.width, shape.height))) return -2;
        if ((rc = in.ReturnTo(at)) != 0) return rc;
    }
    FZPart read;
    rc = read.Read(in, version);
    if (rc != 0) return rc;
    out.Swap(read);
    return 0;
}

int WritePartFile(FByteWriter& out, const FZPart& part)
{
    int rc = FZFileHeader::PartFile().Write(out);
    if (rc != 0) return rc;
    if (out.WriteI32(1) != 0) return -7;
    // The reader weighs the part's pixels against the bytes after its position and size.
    const size_t weighedFrom = out.Position() + 20;
    rc = part.Write(out, FZFileHeader::kCurrentVersion);
    if (rc != 0) return rc;
    const uint64_t pixels = static_cast<uint64_t>(part.GetWidth()) * part.GetHeight();
    return FZPart::RecordJustified(pixels, out.Position() - weighedFrom) ? 0 : -10;
}

int LoadPartFile(const char* path, FZPart& out)
{
    return LoadFrom(path, [&](FByteReader& in) { return ReadPartFile(in, out); });
}

int SavePartFile(const char* path, const FZPart& part)
{
    return SaveAtomically(path, [&](FByteWriter& out) { return WritePartFile(out, part); });
}
