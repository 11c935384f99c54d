// FZEdgeLight: the settings of the edge-light pass over the sheet: intensity (0 or less turns the
// pass off), the height of the light bands, their colour (held only) and the spacing of the light
// source cells and of the sample points. Not stored in files.
#pragma once

class FZEdgeLight {
public:
    FZEdgeLight() {}

    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    float GetHeight() const { return m_height; }
    void SetHeight(float height) { m_height = height; }
    void GetColor(float out[3]) const
    {
        for (int i = 0; i < 3; ++i) out[i] = m_color[i];
    }
    void GetSteps(int& sourceStep, int& sampleStep) const
    {
        sourceStep = m_sourceStep;
        sampleStep = m_sampleStep;
    }
    void SetSteps(int sourceStep, int sampleStep)
    {
        m_sourceStep = sourceStep;
        m_sampleStep = sampleStep;
    }

private:
    float m_intensity = 0.0f;
    float m_height = 100.0f;
    float m_color[3] = {1.0f, 1.0f, 1.0f};
    int m_sourceStep = 5;
    int m_sampleStep = 5;
};
