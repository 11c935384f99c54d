/*
 * Keeps an eye, a target and the packed direction between them in step, and moves all three to and
 * from a fixed-size record. Both setters end in UpdateDirection, which runs GetDirectionTo on the
 * target, so eye and target may be set in either order. Read bypasses that path and takes the
 * stored direction as it stands.
 */
#include "FZViewpoint.h"

#include "FByteReader.h"
#include "FByteWriter.h"

void FZViewpoint::SetEye(float x, float y, float z)
{
    m_eye[0] = x;
    m_eye[1] = y;
    m_eye[2] = z;
    UpdateDirection();
}

void FZViewpoint::SetTarget(float x, float y, float z)
{
    m_target[0] = x;
    m_target[1] = y;
    m_target[2] = z;
    UpdateDirection();
}

void FZViewpoint::GetEye(float& x, float& y, float& z) const
{
    x = m_eye[0];
    y = m_eye[1];
    z = m_eye[2];
}

void FZViewpoint::GetTarget(float& x, float& y, float& z) const
{
    x = m_target[0];
    y = m_target[1];
    z = m_target[2];
}

void FZViewpoint::UpdateDirection() { GetDirectionTo(m_target, m_direction); }

void FZViewpoint::GetDirectionTo(const float point[3], FPackedNormal& out) const
{
    float x = point[0] - m_eye[0], y = point[1] - m_eye[1], z = point[2] - m_eye[2];
    NormalizeComponents(x, y, z);
    out.x = PackNormalComponent(x);
    out.y = PackNormalComponent(y);
    out.z = PackNormalComponent(z);
}

int FZViewpoint::Write(FByteWriter& out) const
{
    for (float v : m_eye) out.WriteFloat(v);
    for (float v : m_target) out.WriteFloat(v);
    out.WriteI16(m_direction.x);
    out.WriteI16(m_direction.y);
    out.WriteI16(m_direction.z);
    // Six floats take 24 bytes and three 16-bit components 6, so two zeros fill kRecordSize.
    return out.WriteZeros(2);
}

int FZViewpoint::Read(FByteReader& in)
{
    FZViewpoint v;
    // Each later step runs only while r is 0, so the caller gets the first failure's code.
    int r = 0;
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(v.m_eye[i]);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(v.m_target[i]);
    if (r == 0) r = in.ReadI16(v.m_direction.x);
    if (r == 0) r = in.ReadI16(v.m_direction.y);
    if (r == 0) r = in.ReadI16(v.m_direction.z);
    if (r == 0) r = in.Skip(2);
    if (r != 0) return r;
    *this = v;
    return 0;
}
