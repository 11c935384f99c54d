// The sample picture of the modeling remote: a small scene of its own with a grey sheet (part 0)
// and one sample part (part 1) on which "ｻﾝﾌﾟﾙ表示" stamps a fresh dome, applies the current
// function and renders. These are the scene-side steps; the window chooses the function and fills
// its record from the page.
#pragma once

class FZEffectPerspective;
class FZPart;
class FZScene;

namespace shapesample {

// A scene with a width x height sheet, the grey base and the empty sample part, prepared, shaded
// and rendered; null when even the scene object cannot be had. A scene whose sheet could not be
// made is returned all the same (it has no sample part, and the other steps then do nothing).
FZScene* CreateScene(int width, int height);

// The sample part (part 1), or null.
FZPart* SamplePart(FZScene& scene);

// Clears the sample part, spreads its canvas over the whole sheet with a blurred checkerboard of
// colours, stamps the dome (as high as its larger radius when tall, else 0.1) and fits the canvas
// to it with a margin of 1; the part shows its attribute colour.
void StampDome(FZScene& scene, bool tall);

// The perspective on the sample part, under the program's own area limit: when the projected
// rectangle would exceed 16 times the part's canvas area the dome stays as it is.
void ApplyPerspective(FZEffectPerspective& effect, FZPart& part);

// Normals and shading of the sample part, then the whole scene rendered.
void Finish(FZScene& scene);

}  // namespace shapesample
