// FZAttributeSample: a small rendered picture of one surface texture on a test shape standing on a
// checkered sheet. It owns a private scene sized to a static control, keeps the sheet as part 0
// and the textured sample as part 1, rebuilds the sample only when the shape changes and re-shades
// it when the texture changes. It never creates a window of its own.
#pragma once

#include "CDialog.h"

class FZScene;
class FZAttributeEx;

// Makes the sample static of owner square: its width rounded down to an even number of pixels, the
// height set to the same. The shapes are as wide as R = height / 2.3 allows, so a static higher
// than wide would cut them at the sides.
void MakeSampleSquare(CWnd* owner, CWnd* control);

class FZAttributeSample : public CDialog {
public:
    FZAttributeSample();
    ~FZAttributeSample() override;
    FZAttributeSample(const FZAttributeSample&) = delete;
    FZAttributeSample& operator=(const FZAttributeSample&) = delete;

    // Builds the scene for the static control: 0 (also for a null control, which builds nothing),
    // -2 when the scene cannot be allocated, or the first engine error met.
    int Init(CWnd* control);
    // Shapes 1 to 4 (disc with a dimple, dome, cut hemisphere, ring) and 101 to 103 (hemisphere,
    // square and hexagonal pyramids); any other code leaves the sample part empty. 0 without a
    // scene or when the shape is already built; a negative engine code when the part cannot be
    // added.
    int SetShape(int shape);
    // Gives the sample part the texture; with colour bind 1 the part's copy turns white.
    void SetAttribute(const FZAttributeEx* attribute, int colorBind);
    // Copies the rendered picture 1:1 to the control's top-left corner.
    void Draw(CWnd* control);
    int GetShape() const { return m_shape; }
    void DeleteScene();

    // The scene, for those who look at the picture (null until Init succeeded).
    FZScene* GetScene() const { return m_scene; }
    // The radius the shapes are built with: sheet height / 2.3.
    float GetRadius() const { return m_radius; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void Stamp(int shape);

    FZScene* m_scene = nullptr;
    int m_basePart = 0;
    int m_samplePart = 1;
    int m_shape = 1;
    float m_radius = 0.0f;
};
