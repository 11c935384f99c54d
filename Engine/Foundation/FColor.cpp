#include "FColor.h"

void FColor::Set(float red, float green, float blue)
{
    r = red;
    g = green;
    b = blue;
}

void FColor::Get(float* red, float* green, float* blue) const
{
    *red = r;
    *green = g;
    *blue = b;
}

void FColor::Get(FColor& out) const { out = *this; }

void FColor::CopyTo(FColor& out) const { out = *this; }

void FColor::Copy(const FColor& src) { *this = src; }
