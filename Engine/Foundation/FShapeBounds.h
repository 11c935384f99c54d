// FShapeBounds: the box on the sheet plane that every primitive solid keeps around itself (each
// shape's UpdateBounds writes it after a change) and that the rasteriser asks for before it
// samples a shape.
#pragma once

struct FShapeBounds {
    float xmin = 0.0f;
    float ymin = 0.0f;
    float xmax = 0.0f;
    float ymax = 0.0f;

    void GetBounds(float* x0, float* y0, float* x1, float* y1) const
    {
        *x0 = xmin;
        *y0 = ymin;
        *x1 = xmax;
        *y1 = ymax;
    }
};
