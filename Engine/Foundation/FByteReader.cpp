/*
 * Serves raw bytes and little-endian numbers from a FILE* or a block of memory through one set of
 * calls. Every number goes through ReadBytes, which checks the count, fetches the bytes and moves
 * the position. m_position and m_size both count from where the reader began, so their difference
 * is what is left; while m_sizeKnown is false, m_size means nothing and only the reads themselves
 * find the end. BufferUnknownSize switches such a file to memory midway, and m_origin then records
 * which position the first buffered byte has.
 */
#include "FByteReader.h"

#include <bit>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

// A null pointer counts as empty whatever size says, so a read of one byte or more fails its size
// check.
FByteReader::FByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0)
{
}

FByteReader::FByteReader(const std::vector<uint8_t>& data) : FByteReader(data.data(), data.size())
{
}

FByteReader::FByteReader(FILE* file) : m_file(file)
{
    m_sizeKnown = false;
    if (!file) {
        m_sizeKnown = true;  // a missing file has nothing left to read
        return;
    }
    // A file that cannot tell its offset or seek to its end keeps its unknown size and can still
    // be read forwards.
    long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return;
    long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0) {
        // The position is lost; every read from here on would come from the wrong place.
        m_file = nullptr;
        m_sizeKnown = true;
        return;
    }
    if (end >= start) {
        m_size = static_cast<size_t>(end - start);
        m_sizeKnown = true;
        m_fileStart = start;
    }
}

bool FByteReader::CanReturn() const { return m_sizeKnown && (m_file || m_data || m_size == 0); }

int FByteReader::ReturnTo(size_t position)
{
    // Moves go backwards only, and not before m_origin, since bytes taken from the file before
    // buffering were not kept.
    if (!CanReturn() || position > m_position || position < m_origin) return -6;
    if (m_file) {
        // Summed in long long because long has 32 bits on some platforms; an offset above LONG_MAX
        // is refused, not cut short.
        const long long offset = static_cast<long long>(m_fileStart) + static_cast<long long>(position);
        if (offset > LONG_MAX || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
            // Where the file stands is not known any more: nothing more is read from it.
            m_file = nullptr;
            m_data = nullptr;
            // Pulling the end back to the position makes Remaining() 0, so later reads fail their
            // size check.
            m_size = m_position;
            return -6;
        }
    }
    m_position = position;
    return 0;
}

int FByteReader::BufferUnknownSize(std::vector<uint8_t>& store, size_t limit)
{
    if (m_sizeKnown) return 0;
    store.clear();
    int rc = 0;
    try {
        uint8_t chunk[65536];
        for (;;) {
            const size_t got = std::fread(chunk, 1, sizeof chunk, m_file);
            // store never grows past limit, so this subtraction cannot wrap. With a limit of
            // 100000, a first chunk of 65536 fits and the second may bring at most 34464.
            if (got > limit - store.size()) {
                rc = -10;
                break;
            }
            store.insert(store.end(), chunk, chunk + got);
            // A short chunk is either the end of the input or a read error, and ferror tells them
            // apart.
            if (got < sizeof chunk) {
                if (std::ferror(m_file)) rc = -6;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        rc = -2;
    } catch (const std::length_error&) {
        rc = -2;
    }
    m_file = nullptr;
    m_sizeKnown = true;
    // If 10 bytes were read before buffering, store[0] is position 10 and the end is 10 plus the
    // buffered count.
    m_origin = m_position;
    if (rc != 0) {
        store.clear();
        m_data = nullptr;
        m_size = m_position;
        return rc;
    }
    m_data = store.data();
    m_size = m_position + store.size();
    return 0;
}

size_t FByteReader::Remaining() const
{
    if (!m_sizeKnown) return SIZE_MAX;
    return m_size - m_position;
}

int FByteReader::ReadBytes(void* out, size_t count)
{
    if (count == 0) return 0;
    // Compared with the remainder because m_position + count could wrap for a huge count.
    if (m_sizeKnown && count > m_size - m_position) return -6;
    if (m_file) {
        size_t got = std::fread(out, 1, count, m_file);
        m_position += got;
        if (got != count) {
            if (m_sizeKnown) m_size = m_position;  // the file was shorter than it claimed
            return -6;
        }
        return 0;
    }
    if (!m_data) return -6;
    std::memcpy(out, m_data + (m_position - m_origin), count);
    m_position += count;
    return 0;
}

int FByteReader::Skip(size_t count)
{
    if (count == 0) return 0;
    if (m_sizeKnown && count > m_size - m_position) return -6;
    // Stretches under 64 KiB, inputs of unknown size and seeks that fail go on to the loop below,
    // which reads and discards.
    if (m_file && m_sizeKnown && count >= kSeekSkipBytes && count <= static_cast<size_t>(LONG_MAX)) {
        // A long stretch of a file of known size is sought past rather than read: the reads that
        // follow find out whether the file really holds it.
        if (std::fseek(m_file, static_cast<long>(count), SEEK_CUR) == 0) {
            m_position += count;
            return 0;
        }
    }
    if (m_file) {
        uint8_t scratch[4096];
        while (count > 0) {
            size_t step = count < sizeof(scratch) ? count : sizeof(scratch);
            size_t got = std::fread(scratch, 1, step, m_file);
            m_position += got;
            if (got != step) {
                if (m_sizeKnown) m_size = m_position;
                return -6;
            }
            count -= step;
        }
        return 0;
    }
    if (!m_data) return -6;
    m_position += count;
    return 0;
}

int FByteReader::ReadU8(uint8_t& out) { return ReadBytes(&out, 1); }

int FByteReader::ReadI8(int8_t& out)
{
    uint8_t v;
    if (int rc = ReadU8(v)) return rc;
    out = static_cast<int8_t>(v);
    return 0;
}

int FByteReader::ReadU16(uint16_t& out)
{
    uint8_t b[2];
    if (int rc = ReadBytes(b, 2)) return rc;
    // The first byte is the low one: 34 12 gives 0x1234.
    out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return 0;
}

int FByteReader::ReadI16(int16_t& out)
{
    uint16_t v;
    if (int rc = ReadU16(v)) return rc;
    // Keeps the bit pattern, so 0xFFFE becomes -2.
    out = static_cast<int16_t>(v);
    return 0;
}

int FByteReader::ReadU32(uint32_t& out)
{
    uint8_t b[4];
    if (int rc = ReadBytes(b, 4)) return rc;
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
    // into the sign bit.
    out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
          (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return 0;
}

int FByteReader::ReadI32(int32_t& out)
{
    uint32_t v;
    if (int rc = ReadU32(v)) return rc;
    out = static_cast<int32_t>(v);
    return 0;
}

int FByteReader::ReadFloat(float& out)
{
    uint32_t v;
    if (int rc = ReadU32(v)) return rc;
    out = std::bit_cast<float>(v);
    return 0;
}

int FByteReader::ReadDouble(double& out)
{
    uint32_t lo, hi;
    uint8_t b[8];
    if (int rc = ReadBytes(b, 8)) return rc;
    // The first four bytes are the low half. 1.0 arrives as six zero bytes, then F0 3F, which
    // makes hi 0x3FF00000 and lo 0.
    lo = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    hi = static_cast<uint32_t>(b[4]) | (static_cast<uint32_t>(b[5]) << 8) |
         (static_cast<uint32_t>(b[6]) << 16) | (static_cast<uint32_t>(b[7]) << 24);
    out = std::bit_cast<double>((static_cast<uint64_t>(hi) << 32) | lo);
    return 0;
}
