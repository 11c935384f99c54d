// FZShadow: the scene's shadow settings (whether parts cast shadows on the sheet, the shadow-map
// mode, density and softness); FZShadowEx adds the shadow colour. The shadow maps and the sheet
// passes read them; documents store FZShadowEx as 28 bytes.
#pragma once

class FByteReader;
class FByteWriter;

class FZShadow {
public:
    FZShadow() {}

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    float GetDensity() const { return m_density; }
    void SetDensity(float density) { m_density = density; }
    float GetSoftness() const { return m_softness; }
    void SetSoftness(float softness) { m_softness = softness; }

    // The blur radius of the shadow maps in pixels: trunc(softness x 40 + 0.1).
    int GetBlurRadius() const;
    static int GetMaxBlurRadius() { return 40; }

protected:
    int m_type = 0;
    int m_mode = 0;
    float m_density = 0.3f;
    float m_softness = 0.0f;
};

class FZShadowEx : public FZShadow {
public:
    static constexpr int kRecordSize = 28;

    FZShadowEx() {}

    void GetColor(float out[3]) const;
    void SetColor(const float rgb[3]);

    // Type, mode, density, softness, then the colour. Read changes nothing unless all 28 bytes
    // came (-6 otherwise); the version is not needed.
    int Write(FByteWriter& out) const;
    int Read(FByteReader& in, int version);

private:
    float m_color[3] = {0.0f, 0.0f, 0.0f};
};
