/*
 * Splits numbers into bytes, lowest first, and appends them to a vector or a FILE*. All output
 * passes through WriteBytes, which alone touches the destination, counts the position and records
 * a failure in m_status.
 */
#include "FByteWriter.h"

#include <bit>
#include <new>
#include <stdexcept>

FByteWriter::FByteWriter(std::vector<uint8_t>& out) : m_vector(&out) {}

FByteWriter::FByteWriter(FILE* file) : m_file(file)
{
    if (!file) m_status = -7;
}

int FByteWriter::WriteBytes(const void* data, size_t count)
{
    // Tested before the count, so even an empty write reports an earlier failure.
    if (m_status != 0) return m_status;
    if (count == 0) return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (m_file) {
        if (std::fwrite(bytes, 1, count, m_file) != count) {
            m_status = -7;
            return m_status;
        }
    } else {
        try {
            m_vector->insert(m_vector->end(), bytes, bytes + count);
        } catch (const std::bad_alloc&) {
            m_status = -2;
            return m_status;
        } catch (const std::length_error&) {
            m_status = -2;
            return m_status;
        }
    }
    // Counts whole writes only: a short fwrite may have put bytes in the file that Position()
    // leaves out.
    m_position += count;
    return 0;
}

int FByteWriter::WriteZeros(size_t count)
{
    static const uint8_t zeros[256] = {};
    while (count > 0) {
        // 600 zeros go out as 256, 256 and 88.
        size_t step = count < sizeof(zeros) ? count : sizeof(zeros);
        if (int rc = WriteBytes(zeros, step)) return rc;
        count -= step;
    }
    // Reached with count 0 too, where it still passes on an earlier failure.
    return m_status;
}

int FByteWriter::WriteU8(uint8_t v) { return WriteBytes(&v, 1); }

int FByteWriter::WriteU16(uint16_t v)
{
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return WriteBytes(b, 2);
}

int FByteWriter::WriteU32(uint32_t v)
{
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    return WriteBytes(b, 4);
}

int FByteWriter::WriteFloat(float v) { return WriteU32(std::bit_cast<uint32_t>(v)); }

int FByteWriter::WriteDouble(double v)
{
    uint64_t bits = std::bit_cast<uint64_t>(v);
    uint8_t b[8];
    // 1.0 goes out as six zero bytes, then F0 and 3F.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
    return WriteBytes(b, 8);
}
