/*
 * Tests the demo's appearance in two steps that share a small text file. WriteDemoLayout, called
 * while the demo's window exists, stores the screen rectangles of the menu bar, tool bar, status
 * bar and view. CheckDemoScreenshot later reads them back and counts coloured pixels inside each
 * one in a saved picture. The window must not move or change size between the two, and the
 * picture's top left pixel must be the screen's origin.
 */
#include "DemoCheck.h"

#include "DemoApp.h"

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>

#include <cstdio>
#include <map>

namespace {

QRect ScreenRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Clipping to the picture keeps pixel() within bounds. An area wholly outside it becomes an empty
// rectangle and counts 0.
int Count(const QImage& shot, const QRect& area, bool (*test)(QRgb))
{
    int n = 0;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += test(shot.pixel(x, y)) ? 1 : 0;
    return n;
}

bool Dark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }
bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool Green(QRgb c) { return qRed(c) < 60 && qGreen(c) > 120 && qBlue(c) < 60; }
bool Blue(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) > 200; }
// The button's green value of 160 lies inside this range, while Red wants less than 60, so no
// pixel counts as both.
bool Orange(QRgb c) { return qRed(c) > 200 && qGreen(c) > 120 && qGreen(c) < 200 && qBlue(c) < 60; }
bool White(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }
// An exact match with the brush colour in CDemoView::OnDraw; change both together.
bool Hatch(QRgb c) { return qRed(c) == 140 && qGreen(c) == 140 && qBlue(c) == 140; }

}  // namespace

bool WriteDemoLayout(CDemoApp& app, const std::string& path)
{
    auto* frame = dynamic_cast<CDemoFrame*>(app.m_pMainWnd);
    auto* window = frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
    // A null main window also ends here, since the casts pass null on.
    if (!window || !frame->GetActiveView()) return false;
    const std::map<QString, QRect> parts = {
        {QStringLiteral("menu"), ScreenRect(window->menuBar())},
        {QStringLiteral("toolbar"), ScreenRect(frame->m_wndToolBar.GetWidget())},
        {QStringLiteral("status"), ScreenRect(frame->m_wndStatusBar.GetWidget())},
        {QStringLiteral("view"), ScreenRect(frame->GetActiveView()->GetWidget())},
    };
    // Written beside and renamed, so that a reader never sees half a file.
    const QString temporary = QString::fromStdString(path) + QStringLiteral(".part");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&file);
    // QRect::right() is the last pixel inside, so 1 is added to store the edge just past it: left
    // 100 and width 300 give right() 399 and a stored 400.
    for (const auto& [name, r] : parts)
        out << name << ' ' << r.left() << ' ' << r.top() << ' ' << r.right() + 1 << ' ' << r.bottom() + 1 << '\n';
    // Moves the text from the stream's buffer into the file, which must happen before the file is
    // closed.
    out.flush();
    file.close();
    // QFile::rename does not overwrite, so the old file has to go first. For a moment no layout
    // exists, and a reader must be ready for that.
    QFile::remove(QString::fromStdString(path));
    return QFile::rename(temporary, QString::fromStdString(path));
}

int CheckDemoScreenshot(const std::string& shotPath, const std::string& layoutPath)
{
    const QImage shot(QString::fromStdString(shotPath));
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read the screenshot %s\n", shotPath.c_str());
        return 1;
    }
    QFile file(QString::fromStdString(layoutPath));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the layout %s\n", layoutPath.c_str());
        return 1;
    }
    std::map<QString, QRect> parts;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString name;
        int l = 0, t = 0, r = 0, b = 0;
        in >> name >> l >> t >> r >> b;
        // The newline after the last entry causes one more pass with an empty name, which is
        // dropped. Subtracting 1 undoes the writer's step, 400 back to 399; a name without numbers
        // yields an empty rectangle, rejected below.
        if (!name.isEmpty()) parts[name] = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    }
    int failures = 0;
    // Reports and counts a failure but carries on, so one run lists several mismatches.
    auto expect = [&](bool ok, const char* what, int value) {
        if (!ok) {
            std::fprintf(stderr, "screenshot: %s (%d)\n", what, value);
            ++failures;
        }
    };
    for (const char* name : {"menu", "toolbar", "status", "view"})
        expect(parts.count(QString::fromUtf8(name)) && !parts[QString::fromUtf8(name)].isEmpty(), name, 0);
    // The pixel tests mean nothing without all four rectangles.
    if (failures) return 1;

    // Menu bar and status bar: dark text on a light bar.
    const QRect menu = parts["menu"], status = parts["status"], bar = parts["toolbar"], view = parts["view"];
    const int menuText = Count(shot, menu, &Dark);
    // The lower bound proves that text was drawn; the upper one rejects a bar that is mostly dark.
    // At 600 x 24 the limit is 4800 pixels.
    expect(menuText > 20 && menuText < menu.width() * menu.height() / 3, "menu bar text pixels", menuText);
    // Pane 0 stretches and pushes the indicators to the right, so the left third holds message
    // text.
    const QRect messagePane(status.left(), status.top(), status.width() / 3, status.height());
    const int statusText = Count(shot, messagePane, &Dark);
    expect(statusText > 10 && statusText < messagePane.width() * messagePane.height() / 3,
           "status pane 0 text pixels", statusText);
    // Tool bar: the red, green and orange button squares (24 x 24 each); the blue one belongs to a
    // command nobody handles, so the idle update has greyed it.
    expect(Count(shot, bar, &Red) > 400, "red tool button pixels", Count(shot, bar, &Red));
    // A whole square has 576 pixels, so 400 allows for some that differ.
    expect(Count(shot, bar, &Green) > 400, "green tool button pixels", Count(shot, bar, &Green));
    expect(Count(shot, bar, &Orange) > 400, "orange tool button pixels", Count(shot, bar, &Orange));
    expect(Count(shot, bar, &Blue) == 0, "blue pixels of the greyed button", Count(shot, bar, &Blue));
    // View: the white sheet, and the grey hatch on the window's own pixel grid around it.
    const QRect sheet(view.left() + kDemoSheetX, view.top() + kDemoSheetY, kDemoSheetW, kDemoSheetH);
    const int white = Count(shot, sheet, &White);
    // All 64000 pixels must match, so the sheet has to be unscrolled and uncovered.
    expect(white == kDemoSheetW * kDemoSheetH, "white sheet pixels", white);
    int hatchHits = 0, hatchMisses = 0;
    for (int y = 0; y < kDemoSheetY; ++y)
        for (int x = 0; x < view.width(); ++x) {
            const QRgb c = shot.pixel(view.left() + x, view.top() + y);
            // Lines rise to the right every 8 pixels: row 0 has them at x = 7 and 15, row 1 at 6
            // and 14. This holds because OnDraw resets the origin before it fills the hatch.
            const bool expected = (x + y) % 8 == 7;
            (expected ? (Hatch(c) ? hatchHits : hatchMisses) : (White(c) ? hatchHits : hatchMisses))++;
        }
    expect(hatchMisses == 0 && hatchHits > 0, "hatch pixels off the pattern", hatchMisses);
    if (failures == 0) std::printf("screenshot: menu, tool bar, status bar and view as drawn\n");
    return failures ? 1 : 0;
}
