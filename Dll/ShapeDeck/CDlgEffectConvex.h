// CDlgEffectConvex: the "ｽﾛｰﾌﾟ" page (dialog 7002). The user designs a slope profile (inside or
// outside the part, straight, arc or wave, start, width, angle, an optional hollow with a top
// width) that the page shows as a plot in frame 7007 and that its fill routine hands to an
// FZEffectConvex. The profile is built into one module-level curve each time it is needed.
#pragma once

#include <memory>

#include "CEffectPage.h"

class FProfileCurve;

class __attribute__((visibility("default"))) CDlgEffectConvex : public CEffectPage {
public:
    CDlgEffectConvex();
    ~CDlgEffectConvex() override;

    void GetEffect(FZEffectConvex& record) override;
    // Builds the profile of the current controls into the module-level curve and returns it.
    // A profile that would take more points than the page allows (a typed width in the
    // billions) is left empty, so that the record refuses it instead of exhausting memory.
    const FProfileCurve& MakeProfile();
    // Draws the plot of the current profile into frame 7007.
    void DrawPlot();

protected:
    BOOL OnInitDialog() override;
    void UpdateControlStates() override;
    void OnPlotInput();
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    struct Plot;
    std::unique_ptr<Plot> m_plot;
};

// Most points a slope profile may have.
constexpr double kConvexProfilePointBudget = 1 << 20;
