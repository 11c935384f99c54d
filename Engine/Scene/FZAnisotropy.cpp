/*
 * Moves the groove parameters between memory and two byte layouts: a texture record, whose fields
 * depend on the type and the version, and a fixed image that holds every field. Both readers fill
 * a copy of the object, check it and assign it only at the end, so a failure at any step leaves
 * the object unchanged. Each reader and its writer must keep the same field order, as nothing in
 * the bytes names a field.
 */
#include "FZAnisotropy.h"

#include <cmath>

#include "FByteReader.h"
#include "FByteWriter.h"

namespace {

// The newest texture record layout this engine reads and the one it writes.
constexpr int kCurrentVersion = 10;

// Read and Write both ask this, so they agree on which types carry the block. Type 4, for example,
// stores only its number and the groove depth.
bool HasCentreBlock(int32_t type) { return type >= 1 && type <= 3; }

}  // namespace

FZAnisotropy::FZAnisotropy()
    : type(kTypeConcentric),
      strength(0.15f),
      center{0.5f, 0.5f, 0.0f},
      direction{0, 0, 30000},
      amplitude(0.1f),
      waveCount(4),
      spiralRotation(0.01f),
      wavePeriod(30.0f),
      grooveDepth(0.0f),
      angle(0.0f),
      grooveWidth(1.0f)
{
}

// Tests the floats that a record did not supply as well; the integers need no such test.
bool FZAnisotropy::IsSane() const
{
    for (float f : {strength, center[0], center[1], center[2], amplitude, spiralRotation,
                    wavePeriod, grooveDepth, angle, grooveWidth})
        if (!std::isfinite(f)) return false;
    return true;
}

int FZAnisotropy::Read(FByteReader& in, int version)
{
    if (version > kCurrentVersion) return -9;
    if (version < 4) return -8;  // older records have no anisotropy block
    FZAnisotropy r(*this);
    int rc = in.ReadI32(r.type);
    if (rc == 0 && HasCentreBlock(r.type)) {
        rc = in.ReadFloat(r.strength);
        for (int i = 0; rc == 0 && i < 3; ++i) rc = in.ReadFloat(r.center[i]);
        for (int i = 0; rc == 0 && i < 3; ++i) rc = in.ReadI16(r.direction[i]);
        if (rc == 0 && r.type == kTypeWavyConcentric) {
            rc = in.ReadI32(r.waveCount);
            if (rc == 0) rc = in.ReadFloat(r.amplitude);
        }
        if (rc == 0 && r.type == kTypeSpiral) rc = in.ReadFloat(r.spiralRotation);
    }
    // Records of versions 4 to 9 end before this field, so the depth already held stays.
    if (rc == 0 && version >= 10) rc = in.ReadFloat(r.grooveDepth);
    if (rc != 0) return rc;
    if (!r.IsSane()) return -8;
    // The wavy pattern divides a full turn by the wave count.
    if (r.waveCount < 1) r.waveCount = 1;
    *this = r;
    return 0;
}

// Since the depth is always written, these bytes have to be read back as version 10. A spiral
// takes 4 + 4 + 12 + 6 + 4 + 4 = 34 bytes.
int FZAnisotropy::Write(FByteWriter& out, int /*version*/) const
{
    out.WriteI32(type);
    if (HasCentreBlock(type)) {
        out.WriteFloat(strength);
        for (float c : center) out.WriteFloat(c);
        for (int16_t d : direction) out.WriteI16(d);
        if (type == kTypeWavyConcentric) {
            out.WriteI32(waveCount);
            out.WriteFloat(amplitude);
        }
        if (type == kTypeSpiral) out.WriteFloat(spiralRotation);
    }
    out.WriteFloat(grooveDepth);
    return out.Status();
}

int FZAnisotropy::Read(FILE* file, int version)
{
    if (!file) return -4;
    FByteReader in(file);
    return Read(in, version);
}

int FZAnisotropy::Write(FILE* file, int version) const
{
    if (!file) return -4;
    FByteWriter out(file);
    return Write(out, version);
}

int FZAnisotropy::ReadImage(FByteReader& in)
{
    FZAnisotropy r(*this);
    int rc = in.ReadI32(r.type);
    if (rc == 0) rc = in.ReadFloat(r.strength);
    for (int i = 0; rc == 0 && i < 3; ++i) rc = in.ReadFloat(r.center[i]);
    for (int i = 0; rc == 0 && i < 3; ++i) rc = in.ReadI16(r.direction[i]);
    // The fields so far take 4 + 4 + 12 + 6 = 26 bytes; the skip puts amplitude at offset 28.
    if (rc == 0) rc = in.Skip(2);
    if (rc == 0) rc = in.ReadFloat(r.amplitude);
    // Here the wave count follows the amplitude; in the texture record it comes first.
    if (rc == 0) rc = in.ReadI32(r.waveCount);
    if (rc == 0) rc = in.ReadFloat(r.spiralRotation);
    if (rc == 0) rc = in.ReadFloat(r.wavePeriod);
    if (rc == 0) rc = in.ReadFloat(r.grooveDepth);
    if (rc == 0) rc = in.ReadFloat(r.angle);
    if (rc == 0) rc = in.ReadFloat(r.grooveWidth);
    if (rc != 0) return rc;
    if (!r.IsSane()) return -8;
    if (r.waveCount < 1) r.waveCount = 1;
    *this = r;
    return 0;
}

int FZAnisotropy::WriteImage(FByteWriter& out) const
{
    out.WriteI32(type);
    out.WriteFloat(strength);
    for (float c : center) out.WriteFloat(c);
    for (int16_t d : direction) out.WriteI16(d);
    out.WriteZeros(2);
    out.WriteFloat(amplitude);
    out.WriteI32(waveCount);
    out.WriteFloat(spiralRotation);
    out.WriteFloat(wavePeriod);
    out.WriteFloat(grooveDepth);
    out.WriteFloat(angle);
    out.WriteFloat(grooveWidth);
    return out.Status();
}
