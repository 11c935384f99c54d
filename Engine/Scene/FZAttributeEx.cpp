/*
 * Moves a part's surface settings between memory and two byte layouts. The versioned record grew
 * by groups of fields, so reading takes a group only when the version is high enough, while
 * writing produces the newest layout. The fixed image has no optional pieces. Both readers fill a
 * copy of the object and assign it back only once the reads and the finite check have passed. Each
 * writer sends its values in the order its reader takes them, so the two must be changed together.
 */
#include "FZAttributeEx.h"

#include <cmath>
#include <initializer_list>

#include "FByteReader.h"
#include "FByteWriter.h"

namespace {

bool AllFinite(std::initializer_list<float> values)
{
    for (float f : values)
        if (!std::isfinite(f)) return false;
    return true;
}

}  // namespace

// These values show through when an older record is read into a new object: version 5 has no
// smoothing group, so highlightSmooth stays 1 and smoothSize stays 2.
FZAttributeEx::FZAttributeEx()
    : anisotropic(0),
      colorTransparency(0),
      emission(0.0f),
      highlightSmooth(1),
      smoothSize(2.0f),
      rainbowHighlight(0),
      rainbowInterval(1000.0f),
      incidenceDependency(0.0f),
      attenuation(0.0f),
      thinGlass(0),
      thickness(4.0f)
{
}

int FZAttributeEx::Read(FByteReader& in, int version)
{
    if (version > kCurrentVersion) return -9;
    if (version < 1) return -8;
    // Everything goes into a copy first so that a record cut short or out of range never leaves
    // this one half overwritten.
    FZAttributeEx r(*this);
    // The qualified name is needed because this class's Read hides the base one, and a plain call
    // would recurse. Versions 9 and 10 add no group below, but the number still matters to the
    // readers it is passed to.
    int rc = r.FZAttribute::Read(in, version);
    if (rc == 0 && version >= 4) {
        rc = in.ReadI32(r.anisotropic);
        // The anisotropy record follows only a non-zero flag. Reading it regardless would consume
        // the bytes of the next group; when it is absent the previous values stay.
        if (rc == 0 && r.anisotropic != 0) rc = r.anisotropy.Read(in, version);
    }
    if (rc == 0 && version >= 5) {
        rc = in.ReadI32(r.colorTransparency);
        if (rc == 0) rc = in.ReadFloat(r.emission);
    }
    if (rc == 0 && version >= 6) {
        rc = in.ReadI32(r.highlightSmooth);
        if (rc == 0) rc = in.ReadFloat(r.smoothSize);
    }
    if (rc == 0 && version >= 7) {
        rc = in.ReadI32(r.rainbowHighlight);
        if (rc == 0) rc = in.ReadFloat(r.rainbowInterval);
    }
    if (rc == 0 && version >= 8) {
        rc = in.ReadFloat(r.incidenceDependency);
        if (rc == 0) rc = in.ReadFloat(r.attenuation);
    }
    if (rc != 0) return rc;
    // Refuses NaN and infinities before anything is assigned. The thickness is not tested because
    // this layout does not hold it.
    if (!AllFinite({r.emission, r.smoothSize, r.rainbowInterval, r.incidenceDependency,
                    r.attenuation}))
        return -8;
    *this = r;
    return 0;
}

int FZAttributeEx::Write(FByteWriter& out, int /*version*/) const
{
    FZAttribute::Write(out, kCurrentVersion);
    out.WriteI32(anisotropic);
    // Must match the condition in Read. With the flag at 0 the anisotropy values are left out of
    // the record, whereas WriteImage keeps them.
    if (anisotropic != 0) anisotropy.Write(out, kCurrentVersion);
    out.WriteI32(colorTransparency);
    out.WriteFloat(emission);
    out.WriteI32(highlightSmooth);
    out.WriteFloat(smoothSize);
    out.WriteI32(rainbowHighlight);
    out.WriteFloat(rainbowInterval);
    out.WriteFloat(incidenceDependency);
    out.WriteFloat(attenuation);
    return out.Status();
}

int FZAttributeEx::Read(FILE* file, int version)
{
    if (!file) return -4;
    FByteReader in(file);
    return Read(in, version);
}

int FZAttributeEx::Write(FILE* file, int version) const
{
    if (!file) return -4;
    FByteWriter out(file);
    return Write(out, version);
}

int FZAttributeEx::ReadImage(FByteReader& in)
{
    FZAttributeEx r(*this);
    int rc = r.FZAttribute::Read(in, kCurrentVersion);
    if (rc == 0) rc = in.ReadI32(r.anisotropic);
    // Read whatever the flag says: the image has a fixed size, so the later fields must stay at
    // the same offsets.
    if (rc == 0) rc = r.anisotropy.ReadImage(in);
    if (rc == 0) rc = in.ReadI32(r.colorTransparency);
    if (rc == 0) rc = in.ReadFloat(r.emission);
    if (rc == 0) rc = in.ReadI32(r.highlightSmooth);
    if (rc == 0) rc = in.ReadFloat(r.smoothSize);
    if (rc == 0) rc = in.ReadI32(r.rainbowHighlight);
    if (rc == 0) rc = in.ReadFloat(r.rainbowInterval);
    if (rc == 0) rc = in.ReadFloat(r.incidenceDependency);
    if (rc == 0) rc = in.ReadFloat(r.attenuation);
    if (rc == 0) rc = in.ReadI32(r.thinGlass);
    if (rc == 0) rc = in.ReadFloat(r.thickness);
    if (rc != 0) return rc;
    if (!AllFinite({r.emission, r.smoothSize, r.rainbowInterval, r.incidenceDependency,
                    r.attenuation, r.thickness}))
        return -8;
    *this = r;
    return 0;
}

int FZAttributeEx::WriteImage(FByteWriter& out) const
{
    FZAttribute::Write(out, kCurrentVersion);
    out.WriteI32(anisotropic);
    anisotropy.WriteImage(out);
    out.WriteI32(colorTransparency);
    out.WriteFloat(emission);
    out.WriteI32(highlightSmooth);
    out.WriteFloat(smoothSize);
    out.WriteI32(rainbowHighlight);
    out.WriteFloat(rainbowInterval);
    out.WriteFloat(incidenceDependency);
    out.WriteFloat(attenuation);
    out.WriteI32(thinGlass);
    out.WriteFloat(thickness);
    return out.Status();
}
