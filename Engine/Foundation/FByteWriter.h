// FByteWriter: writes little-endian numbers to a growing byte vector or to an open FILE*, whatever
// the machine's own byte order. The first failure sticks: later writes do nothing and return the
// same code, so a writer can emit a whole record and check once, and never writes past a failure.
// FByteReader (FByteReader.h) reads what it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class FByteWriter {
public:
    // Appends to out (which must outlive the writer); what out held before stays.
    explicit FByteWriter(std::vector<uint8_t>& out);
    // Writes at the file's current position.
    explicit FByteWriter(FILE* file);

    FByteWriter(const FByteWriter&) = delete;
    FByteWriter& operator=(const FByteWriter&) = delete;

    // Each returns 0, or the sticky status: -7 when a write to the file failed (or there is no
    // file), -2 when the vector could not grow.
    int WriteBytes(const void* data, size_t count);
    int WriteZeros(size_t count);
    int WriteU8(uint8_t v);
    int WriteI8(int8_t v) { return WriteU8(static_cast<uint8_t>(v)); }
    int WriteU16(uint16_t v);
    int WriteI16(int16_t v) { return WriteU16(static_cast<uint16_t>(v)); }
    int WriteU32(uint32_t v);
    int WriteI32(int32_t v) { return WriteU32(static_cast<uint32_t>(v)); }
    int WriteFloat(float v);
    int WriteDouble(double v);

    // 0 while every write has succeeded, else the first failure's code.
    int Status() const { return m_status; }
    // Bytes written by this writer.
    size_t Position() const { return m_position; }

private:
    std::vector<uint8_t>* m_vector = nullptr;
    FILE* m_file = nullptr;
    int m_status = 0;
    size_t m_position = 0;
};
