// A window at rest does no work: once shown and painted, it paints again only when it is
// invalidated, moved, resized or shown anew, whatever its paint handler draws and where. Paint
// handlers that draw on their children through the device-context calls, the way sample pictures
// are shown, must neither paint again on their own nor leave the picture off the screen.
#include "CDialog.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "Gdi.h"
#include "PaintCounter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

enum : int {
    IDD_PAINTER = 9600,
    IDC_PICTURE = 9601,
    IDC_FRAME,
    IDC_BUTTON,
};

constexpr DialogItem kPainterItems[] = {
    {DialogItemKind::Static, IDC_PICTURE, "", 8, 8, 50, 50, SS_SUNKEN},
    {DialogItemKind::Static, IDC_FRAME, "", 66, 8, 40, 40, SS_BLACKFRAME},
    {DialogItemKind::Button, IDC_BUTTON, "push", 66, 60, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kPainterTemplates[] = {
    {IDD_PAINTER, "painter", 120, 90, WS_POPUP | WS_CAPTION, nullptr, 9, kPainterItems,
     static_cast<int>(std::size(kPainterItems))},
};
const DialogTemplateRegistration kPainterRegistration(kPainterTemplates, 1);

// A picture of one colour as a bottom-up 24-bit DIB.
struct Dib {
    BITMAPINFO info{};
    std::vector<unsigned char> bits;
    Dib(int w, int h, COLORREF colour)
    {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        const size_t stride = ((size_t(w) * 3 + 3) / 4) * 4;
        bits.assign(stride * size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = bits.data() + stride * size_t(y) + size_t(x) * 3;
                p[0] = GetBValue(colour);
                p[1] = GetGValue(colour);
                p[2] = GetRValue(colour);
            }
    }
};

void CopyToChild(CWnd& dialog, int id, COLORREF colour)
{
    CWnd* child = dialog.GetDlgItem(id);
    RECT r;
    child->GetClientRect(&r);
    const Dib dib(r.right, r.bottom, colour);
    CDC* dc = child->GetDC();
    SetDIBitsToDevice(dc->GetSafeHdc(), 0, 0, DWORD(r.right), DWORD(r.bottom), 0, 0, 0, UINT(r.bottom),
                      dib.bits.data(), &dib.info, DIB_RGB_COLORS);
    child->ReleaseDC(dc);
}

void StretchToChild(CWnd& dialog, int id, COLORREF colour)
{
    CWnd* child = dialog.GetDlgItem(id);
    RECT r;
    child->GetClientRect(&r);
    const Dib dib(2, 2, colour);
    CDC* dc = child->GetDC();
    StretchDIBits(dc->GetSafeHdc(), 0, 0, r.right, r.bottom, 0, 0, 2, 2, dib.bits.data(), &dib.info,
                  DIB_RGB_COLORS, SRCCOPY);
    child->ReleaseDC(dc);
}

enum class Handler { DibOnChild, StretchOnChildren, OwnSurface, InvalidatesItself };

class PainterDialog : public CDialog {
public:
    explicit PainterDialog(Handler handler) : CDialog(IDD_PAINTER), m_handler(handler) {}
    int paints = 0;

protected:
    void OnPaint()
    {
        ++paints;
        switch (m_handler) {
            case Handler::DibOnChild: CopyToChild(*this, IDC_PICTURE, RGB(200, 30, 40)); break;
            case Handler::StretchOnChildren:
                StretchToChild(*this, IDC_PICTURE, RGB(200, 30, 40));
                StretchToChild(*this, IDC_FRAME, RGB(20, 160, 60));
                break;
            case Handler::OwnSurface: {
                CClientDC dc(this);
                RECT r;
                GetClientRect(&r);
                dc.FillSolidRect(&r, RGB(240, 240, 200));
                break;
            }
            case Handler::InvalidatesItself:
                Invalidate();
                CopyToChild(*this, IDC_PICTURE, RGB(200, 30, 40));
                break;
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    Handler m_handler;
};

BEGIN_MESSAGE_MAP(PainterDialog, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

// What the screen shows of the window now, from the toolkit's own store of the window's pixels:
// no paint is made for the look.
QImage OnScreen(CWnd& window)
{
    QWidget* top = window.GetWidget()->window();
    return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour on screen in the middle of control id.
QColor ShownAt(CWnd& dialog, int id)
{
    QWidget* child = dialog.GetDlgItem(id)->GetWidget();
    const QPoint centre = child->mapTo(child->window(), child->rect().center());
    return OnScreen(dialog).pixelColor(centre);
}

struct Case {
    Handler handler;
    int child;             // a control whose middle shows the picture, or 0
    COLORREF shown;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    const char* names[] = {"a picture copied to a child", "pictures stretched to two children",
                           "its own surface filled", "itself invalidated and a child drawn"};
    return out << names[static_cast<int>(c.handler)];
}

class PaintAtRestTest : public testing::TestWithParam<Case> {};

TEST_P(PaintAtRestTest, AShownWindowPaintsOnceShowsWhatItsHandlerDrewAndThenRests)
{
    const Case& c = GetParam();
    PainterDialog dialog(c.handler);
    ASSERT_TRUE(dialog.Create(IDD_PAINTER));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(PaintsAtRest(&dialog), "");
    EXPECT_GE(dialog.paints, 1);
    if (c.child) {
        const QColor expected(GetRValue(c.shown), GetGValue(c.shown), GetBValue(c.shown));
        EXPECT_EQ(ShownAt(dialog, c.child), expected);
    }

    // Invalidated, it is drawn by its handler once more, and rests again.
    const int before = dialog.paints;
    dialog.Invalidate();
    EXPECT_EQ(PaintsAtRest(&dialog), "");
    EXPECT_EQ(dialog.paints, before + 1);
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Handlers, PaintAtRestTest,
                         testing::Values(Case{Handler::DibOnChild, IDC_PICTURE, RGB(200, 30, 40)},
                                         Case{Handler::StretchOnChildren, IDC_FRAME, RGB(20, 160, 60)},
                                         Case{Handler::OwnSurface, 0, 0},
                                         Case{Handler::InvalidatesItself, IDC_PICTURE,
                                              RGB(200, 30, 40)}));

// Drawing on a child outside any paint, as a setting's change redraws a sample, shows at once.
TEST(PaintAtRestTest, DrawingOnAChildOutsideAPaintShowsWithoutTheOwnersHandler)
{
    PainterDialog dialog(Handler::DibOnChild);
    ASSERT_TRUE(dialog.Create(IDD_PAINTER));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(PaintsAtRest(&dialog, 200), "");
    const int before = dialog.paints;
    CopyToChild(dialog, IDC_PICTURE, RGB(10, 20, 230));
    ProcessEvents();
    EXPECT_EQ(ShownAt(dialog, IDC_PICTURE), QColor(10, 20, 230));
    EXPECT_EQ(dialog.paints, before);
    EXPECT_EQ(PaintsAtRest(&dialog), "");
    dialog.DestroyWindow();
}

}  // namespace
