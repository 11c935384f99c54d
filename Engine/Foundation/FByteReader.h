// FByteReader: reads little-endian numbers from bytes that came from outside (a memory buffer or
// an open FILE*), checking every read against what is left so that a short or hostile input ends
// in -6 instead of a read past the end. Readers of files check counts against Remaining() before
// they allocate. FByteWriter (FByteWriter.h) is its counterpart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class FByteReader {
public:
    // Reads from data[0..size). The bytes must outlive the reader.
    FByteReader(const uint8_t* data, size_t size);
    explicit FByteReader(const std::vector<uint8_t>& data);
    // Reads from the file's current position. When the file can seek, Remaining() is the number of
    // bytes up to its end; otherwise it is unknown (SIZE_MAX) and only the reads themselves fail.
    explicit FByteReader(FILE* file);

    FByteReader(const FByteReader&) = delete;
    FByteReader& operator=(const FByteReader&) = delete;

    // Each returns 0, or -6 when fewer bytes are left than asked for. Numbers are assigned only on
    // success; ReadBytes from a file may have filled part of out when it fails. Callers that must
    // leave a record untouched read into a temporary.
    int ReadBytes(void* out, size_t count);
    int Skip(size_t count);
    int ReadU8(uint8_t& out);
    int ReadI8(int8_t& out);
    int ReadU16(uint16_t& out);
    int ReadI16(int16_t& out);
    int ReadU32(uint32_t& out);
    int ReadI32(int32_t& out);
    int ReadFloat(float& out);
    int ReadDouble(double& out);

    // For a file that cannot tell its size (a pipe): reads the rest of it into store (at most
    // limit bytes, growing only as bytes arrive) and reads from there on, so that Remaining() is
    // known and the readers' size checks apply. store must outlive the reader. Nothing to do for
    // an input of known size. 0; -10 when the input holds more than limit bytes; -2 when memory
    // runs out; -6 on a read error. On failure the reader reads nothing more.
    int BufferUnknownSize(std::vector<uint8_t>& store, size_t limit);

    // Whether the reader can go back to a position it has read from (CanReturn), so that a reader
    // of a file may look over its records first and then read them: input of known size can, in
    // memory or in a file that can seek; a pipe not buffered cannot.
    bool CanReturn() const;
    // Returns to position, a Position() that this reader had before: 0; -6 when it cannot (an
    // input of unknown size, a position it never had or before the buffered bytes of a pipe, a
    // file that cannot seek any more: the reader then reads nothing more).
    int ReturnTo(size_t position);

    // Bytes left, or SIZE_MAX for a file whose size is unknown.
    size_t Remaining() const;
    // True when at least count bytes are known to be left (false for an unknown size).
    bool Has(size_t count) const { return count <= Remaining() && Remaining() != SIZE_MAX; }
    // Bytes consumed since construction.
    size_t Position() const { return m_position; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    FILE* m_file = nullptr;
    bool m_sizeKnown = true;
    size_t m_position = 0;
    // The position at which m_data starts (non-zero only for a buffered file).
    size_t m_origin = 0;
    // The file's offset at construction (position 0 of this reader).
    long m_fileStart = 0;
    // The most a reader of a file moves past at once with a seek instead of reading.
    static constexpr size_t kSeekSkipBytes = size_t(1) << 16;
};
