// One part's shading taken in steps, for the scene, which shades the rows of all its parts side
// by side: Begin sets the shading up as Shade does (the shaded image and highlight rows made,
// the lights taken), then every row takes LightRow and, with a highlight, StrengthRow; once all
// rows have, every row takes HighlightRow, which reads the strengths of the rows around it.
// Each step writes only its own row. Shade is these steps on one part.
#pragma once

#include <cstdint>
#include <memory>

#include "FZPart.h"

class FZLight;
class FZViewpoint;

class FZPart::Shading {
public:
    Shading();
    ~Shading();
    Shading(Shading&&) noexcept;
    Shading& operator=(Shading&&) noexcept;

    // 0, or Shade's codes (nothing is shaded then).
    int Begin(FZPart& part, const FZViewpoint& view, const FZLight* const* lights,
              int lightCount);
    // The canvas's rows and columns (0 before Begin).
    int Rows() const;
    int Columns() const;
    bool HasHighlight() const;
    // What a row of LightRow and StrengthRow, and a row of HighlightRow, takes one thread at
    // least, in weighed units (0 before Begin): counted before the row. What the row takes
    // beyond that depends on its pixels (a pixel whose normal and colour repeat its neighbour's
    // takes the neighbour's result): each row function answers it, counted after the row.
    double LightRowWork() const;
    double HighlightRowWork() const;
    // Diffuse and ambient of row i.
    uint64_t LightRow(int i);
    // The raw highlight of row i, kept for the glare pass.
    uint64_t StrengthRow(int i);
    // The highlights into the colours of row i, supersampled where they change abruptly.
    // scratch holds Columns() bytes for the call, or is null.
    uint64_t HighlightRow(int i, unsigned char* scratch);

private:
    struct State;
    std::unique_ptr<State> state;
};
