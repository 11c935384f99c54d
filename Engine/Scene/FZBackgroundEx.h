// FZBackgroundEx: the scene's background dome, a large sphere around the sheet painted inside with
// a two-colour gradation along one axis or with a picture seen as a fisheye view of the sky. The
// renderer asks it for the colour along rays leaving reflecting surfaces. It owns its 24-bit
// picture and two caches built on first use (the gradation ramp and a blurred polar table of the
// picture); copies take the picture deeply and start with empty caches.
#pragma once

#include <cstdio>
#include <memory>

#include "FZRay.h"

class FByteReader;
class FByteWriter;
class FColorRamp;
class FDib;

class FZBackgroundEx {
public:
    enum { kTypeNone = 0, kTypeGradation = 1, kTypeImage = 2 };
    enum { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };
    // Pictures read from documents larger than this on a side, or than kMaxImageBytes in all,
    // are taken as damage rather than allocated.
    static constexpr int kMaxImageSide = 65536;
    static constexpr long long kMaxImageBytes = 1LL << 30;

    FZBackgroundEx();
    FZBackgroundEx(const FZBackgroundEx& source);
    FZBackgroundEx(FZBackgroundEx&& source) noexcept;
    ~FZBackgroundEx();
    FZBackgroundEx& operator=(const FZBackgroundEx& source);
    FZBackgroundEx& operator=(FZBackgroundEx&& source) noexcept;

    // Deletes the picture and both caches.
    void Free();

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    float GetDistance() const { return m_distance; }
    void SetDistance(float distance) { m_distance = distance; }
    void SetDome(float cx, float cy, float cz, float diameter);
    void GetDome(float& cx, float& cy, float& cz, float& diameter) const;

    void GetGradation(int& axis, float& boundary, float& blend, float c1[3], float c2[3]) const;
    // Boundary clamped to [-1, 1], blend to [0, 1]; the axis is kept as given. 0.
    int SetGradation(int axis, float boundary, float blend, const float c1[3], const float c2[3]);

    FDib* GetImage() { return m_image.get(); }
    const FDib* GetImage() const { return m_image.get(); }
    // Keeps a 24-bit copy. 0; -2 without memory, -8 for a depth that cannot be made 24-bit; the
    // previous picture stays on failure.
    int SetImage(const FDib& image);
    void GetImageParams(float& scale, int& blur) const;
    // Scale clamped to [-1, 0.9], blur to [0, kMaxImageBlur], the range of the scene remote
    // control: every blur pass costs a pass over the whole table.
    void SetImageParams(float scale, int blur);
    static constexpr int kMaxImageBlur = 20;

    // The colour seen along the ray, times its intensity. 0; -2 or -11 (image type without a
    // picture) when a cache cannot be built, out being black then.
    int ColorForRay(const FZRay& ray, float out[3]);
    int BuildRamp();
    // 0; -11 without a picture; -2 without memory.
    int BuildImageTable();

    // The document record: the settings, then the picture size and its rows without padding.
    // Write: 0 or the writer's first failure (-7 on a file). Read: 0; -6 for a short or damaged
    // record; -2 when the picture cannot be allocated. A failed read leaves this record as it was.
    // The blur is held to the range of SetImageParams.
    int Write(FByteWriter& out) const;
    int Write(FILE* file) const;
    int Read(FByteReader& in, int version);
    int Read(FILE* file, int version);

private:
    void CopySettings(const FZBackgroundEx& source);
    void DirectionOnDome(const FZRay& ray, bool& hit, FPackedNormal& dir) const;

    int m_firstWord = 0;
    int m_type = kTypeGradation;
    float m_distance = 2.0f;
    float m_domeCenter[3] = {0.0f, 0.0f, 0.0f};
    float m_domeDiameter = 0.0f;
    float m_color1[3] = {1.0f, 1.0f, 1.0f};
    float m_color2[3] = {0.2f, 0.6f, 1.0f};
    int m_axis = kAxisY;
    float m_boundary = 0.0f;
    float m_blend = 0.1f;
    std::unique_ptr<FDib> m_image;
    float m_imageScale = 0.0f;
    int m_imageBlur = 2;
    int m_lastWord = 1;

    int m_rampReady = 0;
    int m_tableReady = 0;
    std::unique_ptr<FColorRamp> m_ramp;
    // m_tableHeight rows of m_tableWidth cells, three floats r, g, b per cell.
    std::unique_ptr<float[]> m_table;
    int m_tableWidth = 0;
    int m_tableHeight = 0;
    float m_tableCenterX = 0.0f;
    float m_tableCenterY = 0.0f;
    float m_tableRadius = 0.0f;
};
