// The program's commands whose work grows with the sheet, its parts or a field, as the program runs
// them (the engine's steps in the command's order: making or changing the part, preparing, shading,
// compositing; the undo journal's recording and restoring; a document saved, opened and exported;
// the remote requests that lay stamps or dots, 金網, 立体縁取り and ﾄﾞｯﾄﾊﾟﾀｰﾝ, and the scene's
// glare, at their costliest settings),
// under the work scope as the command is, on a 2000 x 1500 sheet and on the largest sheet (8192 x
// 8192, 64 Mi pixels), each once with a part filling the sheet selected and once with the sheet
// itself selected. A case prints its time, the engine's work count in weighed units, the time for
// each weighed unit (nominally one nanosecond) and whether it was done, refused at once (its whole
// known beforehand past the bound) or stopped at KORVEL_BENCH_WORK_STOP weighed units (five minutes
// of work unless set, as a person who waited that long presses 中止); at the end, the spread of that
// rate over the cases of 0.3 s or more and the cases outside half and twice the nominal. Names are
// sheet/selection/command, so that --benchmark_filter=^2000x1500/ runs one sheet.
// KORVEL_BENCH_WORK_BOUND sets another bound (to measure what the program's bound refuses). The
// text command draws with the platform, so the program runs the toolkit offscreen. Each case also
// records the freeze it holds the program's window in (HookGaps.h): the longest time without a call
// of the work count's hook, from the scope's start to the first call, between two calls and from
// the last call to the scope's end; the summary lists, for each sheet, the cases with the longest
// freeze, and tells a case that failed (any code but 0 and kWorkBoundCode) from one done, refused
// at once or stopped. The hook lets the toolkit run what is pending, as the program's does, and the
// event loop's watch (LoopGaps.h) gives the same freeze as the loop sees it: the longest stretch
// without a turn of the loop ("loop").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BusyMode.h"
#include "CString.h"
#include "CWinApp.h"
#include "FDib.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZBackgroundEx.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectSphereBlock.h"
#include "FZGlare.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "FZShadow.h"
#include "LoopGaps.h"
#include "PngFile.h"
#include "Gdi.h"
#include "VectorState.h"
#include "WorkCount.h"

#include "HookGaps.h"

namespace {

struct Sheet {
    std::string name;
    int width = 0, height = 0;
};

const Sheet kSheets[] = {{"2000x1500", 2000, 1500}, {"8192x8192", 8192, 8192}};

// The selected part: one filling the sheet, or the sheet itself.
enum class Target { kPart, kSheet };

// A part whose canvas fills the sheet: a rounded slab covering most of it, with a dome of
// heights and colours that change across it, as a large lettering part has.
int MakeFillingPart(int width, int height, FZPart& part)
{
    int code = part.Create(0, 0, width, height, 10.0f);
    if (code != 0) return code;
    FDib colours;
    code = colours.Create(width, height, 3, 0);
    if (code != 0) return code;
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    const double cx = width * 0.5, cy = height * 0.5;
    for (int y = 0; y < height; ++y) {
        uchar* c = colours.GetData() + static_cast<size_t>(y) * colours.GetStride();
        for (int x = 0; x < width; ++x) {
            const double u = (x - cx) / (cx * 0.95), v = (y - cy) / (cy * 0.95);
            const double r = u * u * u * u + v * v * v * v;
            c[3 * x] = static_cast<uchar>(x * 255 / width);
            c[3 * x + 1] = static_cast<uchar>(y * 255 / height);
            c[3 * x + 2] = 120;
            if (r >= 1.0) continue;
            rates[y][x] = 255;
            zs[y][x] = static_cast<float>(40.0 * std::sqrt(1.0 - r));
        }
    }
    code = part.PasteColors(colours, 0, 0);
    part.SetColorBind(1);
    return code;
}

// The sheet with its part, prepared, shaded and rendered as a document the user works on.
struct Document {
    std::unique_ptr<FZScene> scene;
    int selected = 0;
    // What a case sets up before it is timed: the parts to combine, the file to open, the
    // journal to step back.
    int first = -1, second = -1;
    std::string file;
    std::unique_ptr<FUndoList> journal;
    // The part copy buffer's part.
    std::unique_ptr<FZPart> held;
};

bool MakeDocument(const Sheet& sheet, Target target, Document& doc)
{
    doc.scene = std::make_unique<FZScene>();
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (doc.scene->CreateWithSheet(sheet.width, sheet.height, white) != 0) return false;
    FZPart part;
    if (MakeFillingPart(sheet.width, sheet.height, part) != 0) return false;
    const int index = doc.scene->AppendPart(part);
    if (index < 0) return false;
    doc.selected = target == Target::kPart ? index : 0;
    doc.scene->PrepareAllParts();
    doc.scene->ShadeAllParts();
    doc.scene->Render();
    return true;
}

// The steps of showing a change of part index and the rectangle around it, as the command takes
// them; the first failure's code.
int ShowPart(FZScene& scene, int index, const FRect* also = nullptr)
{
    int code = scene.PreparePart(index);
    if (code == 0) code = scene.ShadePart(index);
    if (code != 0) return code;
    FRect update;
    scene.GetPartUpdateRect(index, update);
    if (also) update.Union(*also);
    return scene.RenderRect(update);
}

int CompositeAll(FZScene& scene)
{
    FZShadowEx shadow;
    scene.GetShadow(shadow);
    if (shadow.GetType() != 0) {
        const int code = scene.UpdateShadowMaps();
        if (code != 0) return code;
    }
    return scene.Render();
}

// What the journal's group of a part takes: its snapshot written.
int RecordPart(FZScene& scene, int index)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    FUndoList journal(folder.c_str());
    journal.NewGroup();
    journal.RecordPartSnapshot(&scene, index);
    return journal.EndGroup();
}

// A part the command holds only for its duration (the copy that puts the part back, the part a
// sheet's part was swapped out for), let go as the program lets it go: its tables handed back a
// band at a time with the program's turns between, not in one free of a gigabyte.
struct FreedInTurns {
    FZPart& part;
    ~FreedInTurns() { part.FreeInTurns(); }
};

using Command = std::function<int(Document& doc, const Sheet& sheet)>;

struct Case {
    const char* name;
    Command run;
    Command setUp = nullptr;
};

// Two parts, each some five eighths of the sheet, overlapping in the middle.
int AddHalves(Document& doc, const Sheet& sheet)
{
    FZScene& scene = *doc.scene;
    FZPart left, right;
    int code = MakeFillingPart(sheet.width / 2 + sheet.width / 8, sheet.height, left);
    if (code == 0) code = MakeFillingPart(sheet.width / 2 + sheet.width / 8, sheet.height, right);
    if (code != 0) return code;
    right.SetPos(sheet.width / 2 - sheet.width / 8, 0);
    doc.first = scene.AppendPart(left);
    doc.second = scene.AppendPart(right);
    scene.PrepareAllParts();
    scene.ShadeAllParts();
    return doc.first < 0 || doc.second < 0 ? -2 : 0;
}

// A part appended with a copy of part, as the program pastes and combines.
int AppendCopy(FZScene& scene, const FZPart& part)
{
    if (!CountGrid(part.GetWidth(), part.GetHeight(), 1, FZPart::CopyNsPerPixel(part)))
        return kWorkBoundCode;
    const int index = scene.AddEmptyPart(0, 0, 1, 1);
    if (index < 0) return index;
    const int code = scene.GetPart(index)->Copy(part);
    return code != 0 ? code : index;
}

int CombineHalves(Document& doc, const Sheet&, int passes)
{
    FZScene& scene = *doc.scene;
    const int made = AppendCopy(scene, *scene.GetPart(doc.first));
    if (made < 0) return made;
    int code = scene.GetPart(made)->Combine(1, *scene.GetPart(doc.second), passes, 0);
    if (code != 0) return code;
    code = ShowPart(scene, made);
    return code != 0 ? code : RecordPart(scene, made);
}

int NewText(Document& doc, const Sheet& sheet)
{
    CDC screen;
    if (!screen.CreateCompatibleDC(nullptr)) return -1;
    LOGFONTA font{};
    // "W" about as high as the sheet.
    font.lfHeight = sheet.height * 2 / 3;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    FDib picture;
    int code = picture.CreateFromText(&screen, CString("W"), font, 0, 0, RGB(0, 0, 0),
                                      RGB(255, 255, 255), 2);
    if (code == 0 && !CountGrid(picture.GetWidth(), picture.GetHeight(), 1, 80.0))
        code = kWorkBoundCode;
    if (code == 0) code = picture.ConvertTo24Bit();
    if (code != 0) return code;
    FZScene& scene = *doc.scene;
    const int index = scene.AddPartFromImage(picture, 0, 0);
    if (index < 0) return index;
    FZPart& part = *scene.GetPart(index);
    int w = 0, h = 0;
    part.GetSize(w, h);
    if (!CountGrid(w, h, 2, 1.5)) return kWorkBoundCode;
    code = part.RateFromRed();
    if (code != 0) return code;
    part.GetImage().InvertRate();
    code = ShowPart(scene, index);
    return code != 0 ? code : RecordPart(scene, index);
}

int PastePart(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    // The copy buffer's part, copied before the command.
    FZPart held;
    const uint64_t stop = SetWorkStopForTests(0);
    held.Copy(*scene.GetPart(doc.selected));
    SetWorkStopForTests(stop);
    const int index = AppendCopy(scene, held);
    if (index < 0) return index;
    const int code = ShowPart(scene, index);
    return code != 0 ? code : RecordPart(scene, index);
}

int NewFromPicture(Document& doc, const Sheet& sheet)
{
    FDib picture;
    int code = picture.Create(sheet.width, sheet.height, 3, 0);
    if (code != 0) return code;
    for (int y = 0; y < sheet.height; ++y) {
        uchar* row = picture.GetData() + static_cast<size_t>(y) * picture.GetStride();
        for (int x = 0; x < sheet.width; ++x) {
            const bool key = ((x / 64) + (y / 64)) % 3 == 0;
            row[3 * x] = key ? 254 : static_cast<uchar>(x);
            row[3 * x + 1] = key ? 254 : static_cast<uchar>(y);
            row[3 * x + 2] = key ? 254 : 90;
        }
    }
    if (!CountGrid(sheet.width, sheet.height, 1, 80.0)) return kWorkBoundCode;
    FZScene& scene = *doc.scene;
    const int index = scene.AddPartFromImage(picture, 0, 0);
    if (index < 0) return index;
    FZPart& part = *scene.GetPart(index);
    if (!CountGrid(sheet.width, sheet.height, 1, 75.0)) return kWorkBoundCode;
    const uchar keyColour[3] = {254, 254, 254};
    code = part.CutOutColor(1, keyColour);
    if (code == 0) code = part.FitCanvas(2);
    if (code == 0) code = ShowPart(scene, index);
    return code != 0 ? code : RecordPart(scene, index);
}

int ExportSelected(Document& doc, const Sheet&)
{
    doc.file = (std::filesystem::temp_directory_path() / "LargeSheetCommandBench.kvp").string();
    return doc.scene->ExportPart(doc.selected, doc.file.c_str());
}

int OpenPart(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(doc.file, failed);
    int code = CountWork(failed ? 0 : bytes, 2.0) ? 0 : kWorkBoundCode;
    if (code == 0) code = scene.ImportPart(doc.file.c_str());
    if (code != 0) return code;
    const int index = scene.GetPartCount() - 1;
    code = ShowPart(scene, index);
    return code != 0 ? code : RecordPart(scene, index);
}

int ResizeSheet(Document& doc, const Sheet& sheet)
{
    FZScene& scene = *doc.scene;
    FZPart base;
    FreedInTurns letGo{base};
    const FZPart& old = *scene.GetPart(0);
    if (!CountGrid(old.GetWidth(), old.GetHeight(), 1, FZPart::CopyNsPerPixel(old)) ||
        !CountGrid(sheet.width - 2, sheet.height - 2, 1, 75.0))
        return kWorkBoundCode;
    int code = base.Copy(old);
    // Two pixels less each way: the largest sheet cannot grow.
    if (code == 0) code = base.ResizeCanvasFill(-1, -1, -1, -1, 1);
    if (code != 0) return code;
    scene.SetSize(sheet.width - 2, sheet.height - 2);
    scene.GetPart(0)->Swap(base);
    scene.GetPart(0)->SetPos(0, 0);
    code = scene.PreparePart(0);
    if (code == 0) code = scene.ShadePart(0);
    if (code == 0) code = CompositeAll(scene);
    return code != 0 ? code : RecordPart(scene, 0);
}

int PasteRendering(Document& doc, const Sheet& sheet)
{
    FZScene& scene = *doc.scene;
    int code = CompositeAll(scene);
    if (code != 0) return code;
    FZPart base;
    FreedInTurns letGo{base};
    const FZPart& old = *scene.GetPart(0);
    if (!CountGrid(old.GetWidth(), old.GetHeight(), 1, FZPart::CopyNsPerPixel(old)) ||
        !CountGrid(sheet.width, sheet.height, 1, 75.0))
        return kWorkBoundCode;
    code = base.Copy(old);
    if (code != 0) return code;
    base.GetImage().Flatten();
    code = base.PasteColors(*scene.GetRenderedImage(), 0, 0);
    FZAttributeEx attribute;
    base.GetAttribute(attribute);
    attribute.SetUnlit();
    base.SetAttribute(attribute);
    if (code == 0) code = base.Prepare();
    if (code == 0) code = base.Shade(*scene.GetViewpoint(), *scene.GetLightList());
    if (code != 0) return code;
    while (scene.GetPartCount() > 1) scene.DeletePart(1);
    scene.GetPart(0)->Swap(base);
    code = CompositeAll(scene);
    return code != 0 ? code : RecordPart(scene, 0);
}

int LightAll(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    int code = scene.ShadeAllParts();
    return code != 0 ? code : CompositeAll(scene);
}

int ShadowOn(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    FZShadowEx shadow;
    scene.GetShadow(shadow);
    shadow.SetType(1);
    scene.SetShadow(shadow);
    for (int i = 1; i < scene.GetPartCount(); ++i) scene.GetPart(i)->InvalidateShadowMap();
    return CompositeAll(scene);
}

int BackgroundOn(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    FZBackgroundEx* background = scene.GetBackground();
    const float a[3] = {0.2f, 0.3f, 0.8f}, b[3] = {1.0f, 0.9f, 0.6f};
    background->SetGradation(FZBackgroundEx::kAxisY, 0.0f, 0.5f, a, b);
    background->SetType(FZBackgroundEx::kTypeGradation);
    // A reflecting part shows the dome.
    FZPart* part = scene.GetPart(doc.selected);
    FZAttributeEx attribute;
    part->GetAttribute(attribute);
    attribute.reflection = 0.5f;
    part->SetAttribute(attribute);
    return CompositeAll(scene);
}

int GlareOn(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    FZGlare glare = *scene.GetGlare();
    glare.SetShape(1, 40, 0.0f, 6, 0.2f);
    *scene.GetGlare() = glare;
    return CompositeAll(scene);
}

int Centre(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    if (scene.GetPartCount() > 1) scene.GetPart(1)->SetPos(-100, -50);
    const int moved = scene.CentreParts();
    if (moved < 0) return moved;
    return CompositeAll(scene);
}

// A journal whose last group changed the selected part's shape and colours.
int RecordChange(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    const std::string folder = std::filesystem::temp_directory_path().string();
    doc.journal = std::make_unique<FUndoList>(folder.c_str());
    FUndoList& journal = *doc.journal;
    journal.NewGroup();
    journal.RecordPartSnapshot(&scene, doc.selected);
    journal.EndGroup();
    scene.GetPart(doc.selected)->GetImage().Flatten();
    journal.NewGroup();
    journal.RecordShape(&scene, doc.selected);
    journal.RecordColors(&scene, doc.selected);
    return journal.EndGroup();
}

int UndoRedo(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    int code = doc.journal->Undo(&scene);
    if (code == 0 && WorkPastBound()) code = kWorkBoundCode;
    return code != 0 ? code : CompositeAll(scene);
}

// The journal's last group undone, as a new step finds it.
int RecordChangeAndUndo(Document& doc, const Sheet& sheet)
{
    const int code = RecordChange(doc, sheet);
    return code != 0 ? code : doc.journal->Undo(doc.scene.get());
}

// A new step after an undo: the undone group's state files are dropped.
int DropRedoSteps(Document& doc, const Sheet&)
{
    FUndoList& journal = *doc.journal;
    journal.NewGroup();
    journal.RecordSelection(doc.scene.get(), doc.selected);
    return journal.EndGroup();
}

// The open document let go once a new or an opened one has taken its place: its scene freed a
// part at a time, each part's tables with the program's turn between, and its journal's files
// removed.
int LetGoOfDocument(Document& doc, const Sheet&)
{
    for (int i = doc.scene->GetPartCount() - 1; i >= 0; --i) doc.scene->GetPart(i)->FreeInTurns();
    doc.scene.reset();
    PollWork();
    doc.journal.reset();
    return 0;
}

// ﾊﾟｰﾂをｺﾋﾟｰ: the selected part copied into the buffer.
int CopyPart(Document& doc, const Sheet&)
{
    doc.held = std::make_unique<FZPart>();
    return doc.held->Copy(*doc.scene->GetPart(doc.selected));
}

int Flatten(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    FZPart kept;
    FreedInTurns letGo{kept};
    int code = kept.CopyShaded(*scene.GetPart(doc.selected));
    if (code != 0) return code;
    scene.GetPart(doc.selected)->GetImage().Flatten();
    code = ShowPart(scene, doc.selected);
    return code != 0 ? code : RecordPart(scene, doc.selected);
}

int PasteTexture(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    FZPart* part = scene.GetPart(doc.selected);
    FZAttributeEx attribute;
    part->GetAttribute(attribute);
    attribute.specular = 0.8f;
    part->SetAttribute(attribute);
    int code = scene.ShadePart(doc.selected);
    if (code != 0) return code;
    FRect update;
    scene.GetPartUpdateRect(doc.selected, update);
    return scene.RenderRect(update);
}

// A scene about to replace the open document, shown and its journal started beside the open
// one's, as the program does it for a new or an opened document.
int ShowNextDocument(FZScene& next)
{
    int code = next.PrepareAllParts();
    if (code == 0) code = next.ShadeAllParts();
    if (code == 0) code = CompositeAll(next);
    if (code != 0) return code;
    const std::string folder = std::filesystem::temp_directory_path().string();
    FUndoList journal(folder.c_str());
    code = journal.Restart(&next, 0);
    return WorkPastBound() ? kWorkBoundCode : code;
}

// A new blank sheet of the same size, made, prepared, shaded, rendered and its journal started
// beside the open document.
int NewSheet(Document&, const Sheet& sheet)
{
    FZScene next;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const int code = next.CreateWithSheet(sheet.width, sheet.height, white);
    return code != 0 ? code : ShowNextDocument(next);
}

std::string DocumentFile()
{
    return (std::filesystem::temp_directory_path() / "LargeSheetCommandBench.kv").string();
}

// The document saved, as 上書き保存 writes it.
int SaveDocument(Document& doc, const Sheet&)
{
    doc.file = DocumentFile();
    return doc.scene->Save(doc.file.c_str());
}

// The saved document opened beside the open one: read, shown and its journal started.
int OpenDocument(Document& doc, const Sheet&)
{
    FZScene next;
    const int code = next.Load(doc.file.c_str());
    return code != 0 ? code : ShowNextDocument(next);
}


// The picture of the sheet made anew and written as a PNG file, its rows turned top row first
// and red first in counted bands, as 画像を保存 writes one.
int ExportPng(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    int code = CompositeAll(scene);
    if (code != 0) return code;
    const FDib& picture = *scene.GetRenderedImage();
    const int w = picture.GetWidth(), h = picture.GetHeight();
    std::unique_ptr<uchar[]> data(new (std::nothrow) uchar[static_cast<size_t>(w) * h * 3]);
    std::unique_ptr<uchar*[]> rows(new (std::nothrow) uchar*[static_cast<size_t>(h)]);
    if (!data || !rows) return -2;
    for (int i = 0; i < h; ++i) {
        if (i % 64 == 0 && !CountWork(GridBytes(w, std::min(64, h - i), 3), 1.0))
            return kWorkBoundCode;
        rows[i] = data.get() + static_cast<size_t>(i) * w * 3;
        const uchar* src = picture.GetData() + static_cast<size_t>(h - 1 - i) * picture.GetStride();
        for (int x = 0; x < w; ++x) {
            rows[i][3 * x] = src[3 * x + 2];
            rows[i][3 * x + 1] = src[3 * x + 1];
            rows[i][3 * x + 2] = src[3 * x];
        }
    }
    doc.file = (std::filesystem::temp_directory_path() / "LargeSheetCommandBench.png").string();
    return WritePngFile(doc.file.c_str(), 2, rows.get(), w, h);
}

// The picture of the sheet made anew with its coverage, as the picture saved with the sheet
// left transparent is: the coverage table and the rendering (the encoding is the PNG export's).
int RenderCoverage(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    const int w = scene.GetWidth(), h = scene.GetHeight();
    if (!CountFreshTable(GridBytes(w, h, sizeof(float)))) return kWorkBoundCode;
    std::unique_ptr<float[]> coverage(new (std::nothrow) float[static_cast<size_t>(w) * h]);
    std::unique_ptr<float*[]> rows(new (std::nothrow) float*[static_cast<size_t>(h)]);
    if (!coverage || !rows) return -2;
    for (int y = 0; y < h; ++y) rows[y] = coverage.get() + static_cast<size_t>(y) * w;
    FDib picture;
    return scene.RenderWithAlpha(picture, rows.get());
}

// A remote control's request with its own margins, as the program runs it: its whole weighed
// before anything is kept, the part kept, the effect, and the part shown and recorded.
template <class Effect>
int ReshapeWithOwnMargins(Document& doc, Effect& effect)
{
    FZScene& scene = *doc.scene;
    FZPart& part = *scene.GetPart(doc.selected);
    if (!effect.WeighWork(part)) return kWorkBoundCode;
    FZPart kept;
    FreedInTurns letGo{kept};
    int code = kept.CopyShaded(part);
    if (code != 0) return code;
    int l = 0, r = 0, t = 0, b = 0;
    code = effect.Apply(part, l, r, t, b);
    if (code != 0) return code;
    code = ShowPart(scene, doc.selected);
    return code != 0 ? code : RecordPart(scene, doc.selected);
}

// 金網 at its costliest: both diagonals two pixels apart, lines 100 pixels wide and an outline
// ten times as wide. On the part filling the smaller sheet a band of the part's rows holds
// hundreds of thousands of balls each some 400 pixels of the finer surface wide, and the outline's
// balls 4000 wide: seconds of one thread's work for a single band.
int NetCostliest(Document& doc, const Sheet&)
{
    FZEffectNet net;
    net.SetPattern(14);
    net.SetPitch(2.0f);
    net.SetLineWidth(100.0f);
    net.SetOutlineWidth(1000.0f);
    net.SetHeight(1.0f);
    return ReshapeWithOwnMargins(doc, net);
}

// 立体縁取り at its costliest: 一点鎖線 50 wide, 50 outside the outline, with the star dots twice
// as large at the smallest gap.
int Outline3DCostliest(Document& doc, const Sheet&)
{
    FZEffectOutline3D outline;
    outline.Set(4, 50.0f, 50.0f, 1.0f, 1, 1);
    outline.SetDashDot(1.0f, 0.0f, 2.0f, 0);
    outline.SetDotShape(22, 5, 1.0f, 0.0f);
    return ReshapeWithOwnMargins(doc, outline);
}

// ﾄﾞｯﾄﾊﾟﾀｰﾝ at its costliest, ｻｲｽﾞ 50 間隔 1: a dot on every covered cell of a grid one pixel
// apart, each dot 50 wide, laid out and measured before the part is kept, as the program grows the
// part to the dots' rectangle (the part filling the sheet is not grown here: the sheet is its
// canvas), kept, drawn, shown and recorded.
int SphereBlockCostliest(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    FZPart& part = *scene.GetPart(doc.selected);
    FZEffectSphereBlock dots;
    dots.size = 50.0f;
    dots.spacing = 1.0f;
    FRect box{0, 0, -1, -1};
    dots.GetAffectedRect(part, box);
    if (WorkPastBound()) return kWorkBoundCode;
    FZPart kept;
    FreedInTurns letGo{kept};
    int code = kept.CopyShaded(part);
    if (code == 0) code = dots.Apply(part);
    if (code != 0) return code;
    code = ShowPart(scene, doc.selected);
    return code != 0 ? code : RecordPart(scene, doc.selected);
}

// The scene's glare at its costliest: the largest star of the most corners, a cell a pixel, every
// highlight past the threshold, in the picture's own colours; on the largest sheet it runs until
// the bench's stop.
int GlareCostliest(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    FZGlare glare = *scene.GetGlare();
    glare.SetShape(FZGlare::kTypeStar, FZGlare::kMaxSize, 0.0f, FZGlare::kMaxCorners, 1.0f);
    glare.SetInterval(1);
    glare.SetSensitivity(1.0f);
    glare.SetBrightness(1.0f);
    glare.SetColorMode(FZGlare::kColorAuto);
    *scene.GetGlare() = glare;
    return CompositeAll(scene);
}

// The picture of the sheet made anew and written as a BMP file.
int ExportBmp(Document& doc, const Sheet&)
{
    FZScene& scene = *doc.scene;
    int code = CompositeAll(scene);
    if (code != 0) return code;
    doc.file = (std::filesystem::temp_directory_path() / "LargeSheetCommandBench.bmp").string();
    return scene.SaveImage(doc.file.c_str());
}

const Case kCases[] = {
    {"new sheet", NewSheet},
    {"save document", SaveDocument},
    {"open document", OpenDocument, SaveDocument},
    {"export png", ExportPng},
    {"export bmp", ExportBmp},
    {"render with coverage", RenderCoverage},
    {"combine 5 passes", [](Document& d, const Sheet& s) { return CombineHalves(d, s, 5); },
     AddHalves},
    {"combine 50 passes", [](Document& d, const Sheet& s) { return CombineHalves(d, s, 50); },
     AddHalves},
    {"new text W", NewText},
    {"paste part", PastePart},
    {"new part from picture", NewFromPicture},
    {"open part", OpenPart, ExportSelected},
    {"resize sheet", ResizeSheet},
    {"paste rendering", PasteRendering},
    {"scene light", LightAll},
    {"scene shadow", ShadowOn},
    {"scene background", BackgroundOn},
    {"scene glare", GlareOn},
    {"scene glare costliest", GlareCostliest},
    {"centering", Centre},
    {"undo", UndoRedo, RecordChange},
    {"drop redo steps", DropRedoSteps, RecordChangeAndUndo},
    {"let go of the document", LetGoOfDocument, RecordChange},
    {"copy part", CopyPart},
    {"flatten", Flatten},
    {"paste texture", PasteTexture},
    {"net costliest", NetCostliest},
    {"outline3d costliest", Outline3DCostliest},
    {"dot pattern costliest", SphereBlockCostliest},
};

struct Result {
    std::string name;
    double seconds = 0.0;
    // The processor time of the whole process meanwhile: on a machine others share, with the
    // run pinned to one processor, the time the case's work itself took.
    double cpuSeconds = 0.0;
    uint64_t work = 0;
    Ending ending = Ending::kDone;
    int code = 0;  // the code that ended the case, 0 when done
    // The longest time without a call of the hook: from the start, between calls, to the end.
    double freezeFirst = 0.0, freezeBetween = 0.0, freezeLast = 0.0;
    double Freeze() const { return std::max({freezeFirst, freezeBetween, freezeLast}); }
    // The longest stretch without a turn of the event loop.
    double loopGap = 0.0;
    const char* Outcome() const { return EndingName(ending); }
};

std::vector<Result>& Results()
{
    static std::vector<Result> results;
    return results;
}

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void RunCase(benchmark::State& state, const Case& c, const Sheet& sheet, Target target,
             Result& result)
{
    int code = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Document doc;
        if (!MakeDocument(sheet, target, doc) || (c.setUp && c.setUp(doc, sheet) != 0)) {
            state.SkipWithError("no document");
            return;
        }
        ClearUpperVectorState();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        HookGaps gaps;
        BeginBusyMode();
        {
            FBoundedWork bounded;
            ArmLoopGaps();
            gaps.Start(true);
            code = c.run(doc, sheet);
            result.ending = EndingOf(code);
            result.work = GetWorkCount();
            gaps.Stop();
            DisarmLoopGaps();
        }
        EndBusyMode();
        result.loopGap = LongestLoopGap();
        result.code = result.ending == Ending::kFailed ? code : 0;
        result.freezeFirst = gaps.First();
        result.freezeBetween = gaps.Between();
        result.freezeLast = gaps.Last();
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.cpuSeconds = ProcessSeconds() - cpuStart;
        state.PauseTiming();
        doc.scene.reset();
        // A file the case wrote or read goes once it is timed: removing a large file is the
        // file system's stretch, not the program's.
        if (!doc.file.empty()) {
            std::error_code failed;
            std::filesystem::remove(doc.file, failed);
        }
        state.ResumeTiming();
    }
    state.counters["code"] = code;
    state.counters["work"] = static_cast<double>(result.work);
    state.counters["ending"] = static_cast<double>(static_cast<int>(result.ending));
    state.counters["ns/unit"] =
        result.work > 0 ? result.seconds * 1e9 / static_cast<double>(result.work) : 0.0;
    state.counters["freeze s"] = result.Freeze();
    state.counters["loop s"] = result.loopGap;
}

// A window frozen longer than this is felt as a freeze.
constexpr double kFreezeGoalSeconds = 0.25;
constexpr size_t kFreezesShown = 8;

// For each sheet, the cases with the longest freeze and how many pass the goal.
void PrintFreezes()
{
    for (const Sheet& sheet : kSheets) {
        std::vector<Result> ran;
        for (const Result& r : Results())
            if (r.seconds > 0.0 && r.name.rfind(sheet.name + "/", 0) == 0) ran.push_back(r);
        if (ran.empty()) continue;
        std::sort(ran.begin(), ran.end(),
                  [](const Result& a, const Result& b) { return a.Freeze() > b.Freeze(); });
        int over = 0, loopOver = 0;
        for (const Result& r : ran) {
            over += r.Freeze() > kFreezeGoalSeconds;
            loopOver += r.loopGap > kFreezeGoalSeconds;
        }
        std::printf("\nlongest without the hook on %s (%d of %zu cases above %.2f s; %d at the "
                    "event loop):\n",
                    sheet.name.c_str(), over, ran.size(), kFreezeGoalSeconds, loopOver);
        std::printf("  %8s %8s %8s %8s %8s\n", "freeze", "first", "between", "last", "loop");
        for (size_t i = 0; i < ran.size() && i < kFreezesShown; ++i)
            std::printf("  %8.3f %8.3f %8.3f %8.3f %8.3f  %-8s %s\n", ran[i].Freeze(),
                        ran[i].freezeFirst, ran[i].freezeBetween, ran[i].freezeLast,
                        ran[i].loopGap, ran[i].Outcome(), ran[i].name.c_str());
    }
}

constexpr double kNominalNs = 1.0;
constexpr double kRateFloorSeconds = 0.3;

class RateReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double fastest = 0.0, slowest = 0.0;
        int spreadCases = 0;
        std::vector<std::pair<double, std::string>> outside;
        std::printf("\n%10s %14s %10s %10s %-8s %s\n", "seconds", "units", "ns/unit", "cpu ns/u",
                    "", "case");
        for (const Result& r : Results()) {
            if (r.seconds <= 0.0) continue;
            const double rate = r.work > 0 ? r.seconds * 1e9 / static_cast<double>(r.work) : 0.0;
            const double cpuRate =
                r.work > 0 ? r.cpuSeconds * 1e9 / static_cast<double>(r.work) : 0.0;
            std::printf("%10.3f %14llu %10.3f %10.3f %-8s", r.seconds,
                        static_cast<unsigned long long>(r.work), rate, cpuRate, r.Outcome());
            if (r.code != 0) std::printf(" code %d", r.code);
            std::printf(" %s\n", r.name.c_str());
            if (r.seconds < kRateFloorSeconds) continue;
            ++spreadCases;
            if (spreadCases == 1 || rate < fastest) fastest = rate;
            if (spreadCases == 1 || rate > slowest) slowest = rate;
            if (!(rate >= 0.5 * kNominalNs && rate <= 2.0 * kNominalNs))
                outside.emplace_back(rate, r.name);
        }
        PrintFreezes();
        CaseEndings endings;
        for (const Result& r : Results()) endings.Add(r.seconds, r.ending);
        endings.Print();
        if (spreadCases == 0) return;
        std::printf("\nspread of %d cases of %.1f s or more: %.3f .. %.3f ns a weighed unit\n",
                    spreadCases, kRateFloorSeconds, fastest, slowest);
        std::printf("outside %.1f .. %.1f: %zu\n", 0.5 * kNominalNs, 2.0 * kNominalNs,
                    outside.size());
        for (const auto& [rate, name] : outside) std::printf("  %8.3f  %s\n", rate, name.c_str());
    }
};

int g_exit = 0;

class BenchApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        if (const char* bound = std::getenv("KORVEL_BENCH_WORK_BOUND"))
            SetWorkBoundForTests(std::strtoull(bound, nullptr, 10));
        SetBenchStop();
        const size_t total = std::size(kSheets) * 2 * std::size(kCases);
        Results().resize(total);
        size_t at = 0;
        for (const Sheet& sheet : kSheets) {
            for (Target target : {Target::kPart, Target::kSheet}) {
                for (const Case& c : kCases) {
                    Result& result = Results()[at++];
                    result.name =
                        sheet.name + (target == Target::kPart ? "/part/" : "/sheet/") + c.name;
                    benchmark::RegisterBenchmark(
                        result.name.c_str(),
                        [&c, &sheet, target, &result](benchmark::State& state) {
                            RunCase(state, c, sheet, target, result);
                        })
                        ->Iterations(1)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                }
            }
        }
        RateReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        return FALSE;
    }
    int ExitInstance() override { return g_exit; }
};

BenchApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    AfxWinMain(argc, argv);
    return g_exit;
}
