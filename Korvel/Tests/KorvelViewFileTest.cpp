#include "KorvelHarness.h"

#include "FBusyWork.h"
#include "FDib.h"
#include "FileSizeLimit.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PipeGuard.h"
#include "PlatformHooks.h"
#include "ProgramDirectory.h"
#include "WinDrop.h"
#include "WinInput.h"
#include "WorkCount.h"
#include "WorkMemory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using KorvelViewFileTest = KorvelHarness;

int32_t Int32At(const std::string& bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

uint32_t BigEndianAt(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// What must not change when a command fails.
struct DocumentState {
    FZScene* scene;
    FUndoList* journal;
    std::string path;
    int modified;
    int width, height;
    explicit DocumentState(const CKorvelView* v)
        : scene(v->scene.get()), journal(v->journal.get()), path(v->GetPath() ? v->GetPath() : ""),
          modified(v->modified), width(v->scene ? v->scene->GetWidth() : 0),
          height(v->scene ? v->scene->GetHeight() : 0)
    {
    }
    bool operator==(const DocumentState&) const = default;
};

// A document of a white w x h sheet, saved by an earlier run.
void SaveSheet(const std::string& path, int w, int h)
{
    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(scene.CreateWithSheet(w, h, white), 0);
    ASSERT_EQ(scene.Save(path.c_str()), 0);
}

// The save question as the toolkit shows it: captioned with the program's name and its buttons in
// the program's language. Cancel keeps the document and its changes.
TEST_F(KorvelViewFileTest, TheSaveQuestionIsCaptionedWithTheProgramsNameInJapanese)
{
    view->modified = 1;
    std::string title, text;
    std::vector<std::string> buttons;
    SetMessageBoxHook(nullptr);  // the real box
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        for (QAbstractButton* b : box->buttons()) buttons.push_back(b->text().toStdString());
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(view->QuerySave(true));
    EXPECT_EQ(view->modified, 1);
    view->modified = 0;  // closing the program asks nothing more
    EXPECT_EQ(title, "Korvelaine");
    EXPECT_EQ(text, "変更内容をｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙに保存しますか？");
    ASSERT_EQ(buttons.size(), 3u);
    for (const char* expected : {"はい", "いいえ", "キャンセル"}) {
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                [&](const std::string& b) { return b.find(expected) != std::string::npos; }))
            << expected;
    }
}

TEST_F(KorvelViewFileTest, SaveAsWritesADocumentOfVersionTen)
{
    view->modified = 1;
    files.Answer("doc");  // the dialog adds "kv"
    ASSERT_TRUE(Command(ID_FILE_SAVE_AS));
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(files.Shown()[0].defaultExt, "kv");
    EXPECT_EQ(files.Shown()[0].initialDir, dir);
    EXPECT_EQ(files.Shown()[0].filter, "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙ (*.kv)|*.kv|すべてのﾌｧｲﾙ (*.*)|*.*||");
    const std::string bytes = ReadFile("doc.kv");
    ASSERT_GE(bytes.size(), 76u);
    EXPECT_EQ(bytes.substr(0, 12), "<Korvelaine>");
    EXPECT_EQ(bytes.substr(12, 4), "0010");
    EXPECT_EQ(bytes.substr(16, 48), std::string(48, '\0'));
    EXPECT_EQ(Int32At(bytes, 64), 720);
    EXPECT_EQ(Int32At(bytes, 68), 480);
    EXPECT_EQ(Int32At(bytes, 72), 1);
    EXPECT_EQ(view->modified, 0);
    ASSERT_NE(view->GetPath(), nullptr);
    EXPECT_EQ(std::string(view->GetPath()), PathOf("doc.kv"));
    EXPECT_EQ(frame->GetWindowText(), CString(PathOf("doc.kv").c_str()));

    // Saving again goes to the path without asking.
    view->modified = 1;
    ASSERT_TRUE(Command(ID_FILE_SAVE));
    EXPECT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(view->modified, 0);
}

// Started by the test, after the file-size-limit signal is set back to what a new process has.
class KorvelFileSizeLimitTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }
};

// The file-size limit stops the writer part way through, as a full disk does: the program does
// not die of the signal the system sends, the old file stays and the document stays modified.
TEST_F(KorvelFileSizeLimitTest, AFailedSaveKeepsTheOldFileAndTheDocumentModified)
{
    auto previous = std::signal(SIGXFSZ, SIG_DFL);
    Start();
    const std::string old = "an older file that must survive";
    WriteFile("keep.kv", old);
    view->SetPath(PathOf("keep.kv").c_str());
    view->modified = 1;
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ran = Command(ID_FILE_SAVE);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ReadFile("keep.kv"), old);
    EXPECT_EQ(view->modified, 1);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "ﾌｧｲﾙにﾃﾞｰﾀを書き込めませんでした。");
}

// A document opened while the journal cannot write its starting state (a file-size limit, as a
// full disk): the document opens whole, the message blames the undo record and not the document,
// and an undo later says why there is nothing to go back to.
TEST_F(KorvelViewFileTest, AJournalThatCannotRecordAnOpenedDocumentBlamesTheUndoRecord)
{
    {
        FZScene scene;
        const float red[3] = {1.0f, 0.0f, 0.0f};
        ASSERT_EQ(scene.CreateWithSheet(200, 150, red), 0);
        ASSERT_EQ(scene.Save(PathOf("large.kv").c_str()), 0);
    }
    view->modified = 0;
    files.Answer("large.kv");
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(Command(ID_FILE_OPEN));
    }
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 200);
    EXPECT_EQ(view->scene->GetHeight(), 150);
    ASSERT_NE(view->GetPath(), nullptr);
    EXPECT_EQ(std::string(view->GetPath()), PathOf("large.kv"));
    EXPECT_EQ(view->modified, 0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Undoﾘｽﾄのﾌｧｲﾙに書き込めませんでした。文書はそのままですが、"
                                       "ここまでの操作は元に戻せません。"});

    // An undo has nothing to go back to, and says why.
    view->UndoDocument();
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts()[1], "Undoﾘｽﾄのﾌｧｲﾙに書き込めなかったため、元に戻せません。");
    EXPECT_EQ(view->scene->GetWidth(), 200);
}

const char kJournalNotWritten[] =
    "Undoﾘｽﾄのﾌｧｲﾙに書き込めませんでした。文書はそのままですが、ここまでの操作は元に戻せません。";

// A document of w x h pixels of varied heights and colours, saved by an earlier run: its state
// files are about as large as the document.
void SaveDetailedSheet(const std::string& path, int w, int h)
{
    FZScene scene;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(scene.CreateWithSheet(w, h, white), 0);
    FZPart& sheet = *scene.GetPart(0);
    unsigned int seed = 12345;
    for (int y = 0; y < sheet.GetHeight(); ++y)
        for (int x = 0; x < sheet.GetWidth(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned char rgb[3] = {static_cast<unsigned char>(seed >> 8),
                                          static_cast<unsigned char>(seed >> 16),
                                          static_cast<unsigned char>(seed >> 24)};
            sheet.SetPixel(x, y, static_cast<float>((seed >> 20) & 63), 255, rgb);
        }
    ASSERT_EQ(scene.Save(path.c_str()), 0);
}

// Under a file-size limit the journal can write the state of neither the program's first sheet
// nor the large document named on the command line: one failure, told once. An edit that fails
// for the same reason says nothing more.
TEST_F(KorvelFileSizeLimitTest, AJournalThatCannotWriteUnderTheLimitIsReportedOnce)
{
    SaveDetailedSheet(PathOf("large.kv"), 400, 400);
    ASSERT_GT(ReadFile("large.kv").size(), 1000000u);
    std::string program = PathOf("Korvel"), file = "large.kv";
    char* argv[] = {program.data(), file.data(), nullptr};
    FileSizeLimit limit(256 * 1024);
    Start(2, argv);
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 400);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kJournalNotWritten});
    const char flat[] = "flat";
    EXPECT_EQ(view->SendMessage(WM_REMOTE_EFFECT, sizeof flat, reinterpret_cast<LPARAM>(flat)), 1);
    EXPECT_EQ(view->modified, 1);
    EXPECT_EQ(BoxTexts().size(), 1u);
}

// A Temp folder that fills up while the program runs (a file-size limit of 0 stands for a disk
// without room): the document opened then is not recorded, nor is the first edit, and one box
// says so. Once a document has started whole again, the next failure is news and is told.
TEST_F(KorvelViewFileTest, AFullTempFolderIsReportedOnceUntilTheJournalStartsWholeAgain)
{
    SaveSheet(PathOf("small.kv"), 40, 30);
    const char flat[] = "flat";
    {
        FileSizeLimit full(0);
        files.Answer("small.kv");
        ASSERT_TRUE(Command(ID_FILE_OPEN));
        ASSERT_NE(view->scene, nullptr);
        EXPECT_EQ(view->scene->GetWidth(), 40);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kJournalNotWritten});
        EXPECT_EQ(view->SendMessage(WM_REMOTE_EFFECT, sizeof flat, reinterpret_cast<LPARAM>(flat)),
                  1);
        EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
        EXPECT_EQ(view->modified, 1);
        EXPECT_EQ(BoxTexts().size(), 1u);
    }
    view->modified = 0;
    sheetRuns.push_back({IDOK, 64, 48});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    EXPECT_EQ(view->journalStartFailed, 0);
    EXPECT_EQ(BoxTexts().size(), 1u);
    {
        FileSizeLimit full(0);
        EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
        EXPECT_EQ(view->SendMessage(WM_REMOTE_ATTRIBUTE, 0, 0), 1);
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(2, kJournalNotWritten));
}

// However long the program's folder, the journal works in the Temp folder inside it: a fixed
// buffer once cut the path back to the parent folder, where the journal then removed a file named
// like its own and wrote its states.
class KorvelLongFolderTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }
};

TEST_F(KorvelLongFolderTest, TheJournalWorksInsideAProgramFolderLongerThanAKilobyte)
{
    // The parent is 1,023 bytes long and the program folder 1,031, as in the report.
    std::string parent = dir;
    while (parent.size() < 1023) {
        const size_t room = 1023 - parent.size() - 1;
        parent += "/" + std::string(std::min<size_t>(room, 200), 'p');
    }
    ASSERT_EQ(parent.size(), 1023u);
    const std::string program = parent + "/korvel1";
    ASSERT_EQ(program.size(), 1031u);
    std::error_code error;
    ASSERT_TRUE(std::filesystem::create_directories(program, error)) << error.message();
    const std::string decoy = parent + "/12_34.undo";
    {
        std::ofstream out(decoy, std::ios::binary);
        out << "a file of the user's";
    }
    SetProgramDirectory(program);
    Start();
    ASSERT_NE(view->journal, nullptr);
    EXPECT_EQ(view->journal->GetDirectoryStatus(), 0);
    const std::string journalDir = view->journal->GetDirectory();
    EXPECT_EQ(journalDir.rfind(program + "/Temp", 0), 0u) << journalDir;
    EXPECT_TRUE(std::filesystem::exists(decoy));
    // Every state file the start wrote lies in the program's Temp folder.
    int states = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".undo" || entry.path() == decoy) continue;
        ++states;
        EXPECT_EQ(entry.path().string().rfind(program + "/Temp/", 0), 0u) << entry.path();
    }
    EXPECT_GT(states, 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(KorvelViewFileTest, FilesThatAreNoDocumentsAreRefusedAndTheDocumentIsKept)
{
    FDib bmp;
    ASSERT_EQ(bmp.Create(4, 4, 3, 0), 0);
    ASSERT_EQ(bmp.SaveBmp(PathOf("picture.bmp").c_str()), 0);
    const std::string bmpBytes = ReadFile("picture.bmp");
    // A header block of the given version followed by a sheet of 720 x 480 and a part count.
    auto document = [](const char* version, int parts) {
        std::string bytes = std::string("<Korvelaine>") + version + std::string(48, '\0');
        for (int v : {720, 480, parts}) bytes.append(reinterpret_cast<const char*>(&v), 4);
        return bytes + std::string(64, '\0');
    };
    // A document of version 10 whose one part record declares a canvas of width x height: its
    // base height and position 0, then zeros enough for the rest of a small record.
    auto partOf = [&document](int width, int height) {
        std::string bytes = document("0010", 1).substr(0, 76);
        for (int v : {0, 0, 0, width, height}) bytes.append(reinterpret_cast<const char*>(&v), 4);
        return bytes + std::string(400, '\0');
    };
    // As the manual has it: a file too short to be a document or with another magic is none; one
    // that its header makes a document, cut short or damaged after the header (a part count of
    // -1, a part without a column or a row), cannot be read.
    const char* const kNotADocument = "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙではありません。";
    const char* const kUnreadable = "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙを読めませんでした。";
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"picture.kv", bmpBytes, kNotADocument},
        {"newer.kv", document("0011", 1), "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。"},
        {"short.kv", "<Korv", kNotADocument},
        {"bad.kv", "not a doc", kNotADocument},
        {"empty.kv", "", kNotADocument},
        {"version cut.kv", "<Korvelaine>00", kNotADocument},
        {"block cut.kv", document("0010", 0).substr(0, 40), kUnreadable},
        {"sheet cut.kv", document("0010", 0).substr(0, 66), kUnreadable},
        {"damaged.kv", document("0010", -1), kUnreadable},
        {"part of 0 x 0.kv", partOf(0, 0), kUnreadable},
        {"part of 0 x 16777216.kv", partOf(0, 1 << 24), kUnreadable},
        {"part of 16777216 x 0.kv", partOf(1 << 24, 0), kUnreadable},
    };
    view->SetPath(PathOf("current.kv").c_str());
    view->modified = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.bytes);
        const DocumentState before(view);
        const size_t shown = boxes.Shown().size();
        files.Answer(c.name);
        ASSERT_TRUE(Command(ID_FILE_OPEN));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text, c.message);
        EXPECT_TRUE(DocumentState(view) == before);
        EXPECT_EQ(GetWaitCursorDepth(), 0);
    }
    EXPECT_EQ(frame->GetWindowText(), CString(PathOf("current.kv").c_str()));
}

TEST_F(KorvelViewFileTest, ADocumentWhosePartsTheWorkMemoryCannotHoldIsRefusedAsMemoryAndKept)
{
    {
        FZScene scene;
        const float red[3] = {1.0f, 0.0f, 0.0f};
        ASSERT_EQ(scene.CreateWithSheet(40, 30, red), 0);
        ASSERT_EQ(scene.Save(PathOf("sheet.kv").c_str()), 0);
    }
    view->SetPath(PathOf("current.kv").c_str());
    view->modified = 0;
    // The sheet of 40 x 30 alone takes more than a kibibyte once built.
    const uint64_t budget = SetWorkMemoryBudget(1024);
    const DocumentState before(view);
    const size_t shown = boxes.Shown().size();
    files.Answer("sheet.kv");
    statuses.clear();
    const bool ran = Command(ID_FILE_OPEN);
    SetWorkMemoryBudget(budget);
    ASSERT_TRUE(ran);
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(boxes.Shown().back().text, "ﾒﾓﾘｰ不足です。");
    // The status line says the refusal too, not that a document was opened.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind("ﾒﾓﾘｰ不足です。 処理時間", 0), 0u) << statuses.back();
    EXPECT_TRUE(DocumentState(view) == before);
    EXPECT_EQ(frame->GetWindowText(), CString(PathOf("current.kv").c_str()));
    // With the budget back, the same file opens.
    files.Answer("sheet.kv");
    ASSERT_TRUE(Command(ID_FILE_OPEN));
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 40);
}

TEST_F(KorvelViewFileTest, OpeningADocumentReplacesTheSceneAndStartsAFreshJournal)
{
    {
        FZScene scene;
        const float red[3] = {1.0f, 0.0f, 0.0f};
        ASSERT_EQ(scene.CreateWithSheet(40, 30, red), 0);
        ASSERT_EQ(scene.Save(PathOf("small.kv").c_str()), 0);
    }
    view->modified = 1;
    boxes.Answer(IDNO);
    files.Answer("small.kv");
    statuses.clear();
    ASSERT_TRUE(Command(ID_FILE_OPEN));
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 40);
    EXPECT_EQ(view->modified, 0);
    EXPECT_EQ(std::string(view->GetPath()), PathOf("small.kv"));
    ASSERT_NE(view->journal, nullptr);
    EXPECT_EQ(view->journal->GetGroup(), 0);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

// PNG chunk names present in a file.
bool HasChunk(const std::string& png, const char* name)
{
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = BigEndianAt(png, at);
        if (png.compare(at + 4, 4, name) == 0) return true;
        at += 12 + length;
    }
    return false;
}

TEST_F(KorvelViewFileTest, PicturesAreExportedAsPngBmpOrTransparentPng)
{
    files.Answer("shot.png");
    ASSERT_TRUE(Command(ID_FILE_SAVE_IMAGE));
    const std::string png = ReadFile("shot.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndianAt(png, 16), 720u);
    EXPECT_EQ(BigEndianAt(png, 20), 480u);
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 2);  // RGB
    EXPECT_TRUE(HasChunk(png, "gAMA"));
    EXPECT_TRUE(HasChunk(png, "tIME"));
    QImage picture(QString::fromStdString(PathOf("shot.png")));
    ASSERT_FALSE(picture.isNull());
    for (QPoint p : {QPoint(0, 0), QPoint(719, 0), QPoint(0, 479), QPoint(360, 240)})
        EXPECT_EQ(picture.pixel(p), qRgb(255, 255, 255));
    EXPECT_EQ(statuses.back(), "処理終了。");

    // A name without extension gets the dialog's default, bmp.
    files.Answer("p");
    ASSERT_TRUE(Command(ID_FILE_SAVE_IMAGE));
    EXPECT_TRUE(Exists("p.bmp"));
    FDib bmp;
    ASSERT_EQ(bmp.LoadBmp(PathOf("p.bmp").c_str()), 0);
    EXPECT_EQ(bmp.GetWidth(), 720);

    // The transparent sheet: every pixel's alpha is 0.
    files.Answer("clear");
    ASSERT_TRUE(Command(ID_FILE_SAVE_IMAGE_ALPHA));
    ASSERT_TRUE(Exists("clear.png"));
    const std::string rgba = ReadFile("clear.png");
    EXPECT_EQ(rgba[25], 6);
    QImage clear(QString::fromStdString(PathOf("clear.png")));
    ASSERT_FALSE(clear.isNull());
    int opaque = 0;
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x) opaque += qAlpha(clear.pixel(x, y)) != 0 ? 1 : 0;
    EXPECT_EQ(opaque, 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

// The user's stop once more has been counted than making the sheet's picture counts: while the
// picture is handed over.
uint64_t g_pictureCount = 0;
bool StopPastThePicture(void*) { return GetWorkCount() <= g_pictureCount; }

// 画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ makes the clipboard's bitmap in the frame of its work, which looks at the
// user before the hand-off: stopped once the sheet's picture is made, it hands nothing over (the
// clipboard keeps what it held), shows no box and says that it was stopped. Not stopped, the
// sheet's picture is handed over.
TEST_F(KorvelViewFileTest, ACopyOfThePictureStoppedAfterItIsMadeHandsNothingOver)
{
    FZScene& scene = *view->scene;
    {
        FBoundedWork bounded(kNoWorkBound);
        ASSERT_EQ(scene.Render(), 0);
        g_pictureCount = GetWorkCount();
    }
    FDib held;
    ASSERT_EQ(held.Create(5, 4, 3, 0), 0);
    ASSERT_EQ(held.CopyToClipboard(view), 0);
    SetWorkHook(&StopPastThePicture, nullptr);
    statuses.clear();
    ASSERT_TRUE(Command(ID_FILE_COPY_IMAGE));
    FBusyWork::InstallHook();
    FDib back;
    ASSERT_EQ(back.PasteFromClipboard(view), 0);
    EXPECT_EQ(back.GetWidth(), 5) << "a stopped copy reached the clipboard";
    EXPECT_EQ(back.GetHeight(), 4);
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), CKorvelView::kStoppedStatus);

    ASSERT_TRUE(Command(ID_FILE_COPY_IMAGE));
    ASSERT_EQ(back.PasteFromClipboard(view), 0);
    EXPECT_EQ(back.GetWidth(), scene.GetWidth());
    EXPECT_EQ(back.GetHeight(), scene.GetHeight());
    EXPECT_EQ(statuses.back(), "処理終了。");
}

TEST_F(KorvelViewFileTest, OtherExtensionsWriteNothingAndSaySo)
{
    files.Answer("shot.jpg");
    ASSERT_TRUE(Command(ID_FILE_SAVE_IMAGE));
    files.Answer("clear.bmp");
    ASSERT_TRUE(Command(ID_FILE_SAVE_IMAGE_ALPHA));
    EXPECT_FALSE(Exists("shot.jpg"));
    EXPECT_FALSE(Exists("clear.bmp"));
    const std::vector<std::string> expected(2, "画像を保存できませんでした。");
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

// The transparent export says "処理中..." from its start and ends it on every way out: a name it
// does not write, a rendering that fails, a file that cannot be written, and a file written.
TEST_F(KorvelViewFileTest, TheTransparentExportEndsItsStatusOnEveryReturn)
{
    const struct {
        const char* what;
        const char* name;
        std::function<void()> before, after;
        bool fullDisk;
        const char* box;  // null: none
    } cases[] = {
        {"not png", "clear.bmp", [] {}, [] {}, false, "画像を保存できませんでした。"},
        // A sheet of no columns cannot be rendered.
        {"the rendering fails", "empty.png", [this] { view->scene->SetSize(0, 480); },
         [this] {
             view->scene->SetSize(720, 480);
             view->CompositeAll();
         },
         false, "不適当なﾊﾟﾗﾒｰﾀｰです。"},
        {"the file cannot be written", "full.png", [] {}, [] {}, true,
         "画像を保存できませんでした。"},
        {"written", "clear.png", [] {}, [] {}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = boxes.Shown().size();
        statuses.clear();
        files.Answer(c.name);
        c.before();
        {
            std::unique_ptr<FileSizeLimit> full;
            if (c.fullDisk) full = std::make_unique<FileSizeLimit>(0);
            ASSERT_TRUE(Command(ID_FILE_SAVE_IMAGE_ALPHA));
        }
        const std::vector<std::string> shownStatuses = statuses;
        c.after();
        if (c.box) {
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().text, c.box);
            EXPECT_FALSE(Exists(c.name));
        } else {
            EXPECT_EQ(boxes.Shown().size(), shown);
            EXPECT_TRUE(Exists(c.name));
        }
        ASSERT_FALSE(shownStatuses.empty());
        EXPECT_EQ(shownStatuses.front(), "処理中...");
        EXPECT_EQ(shownStatuses.back(), "処理終了。");
        EXPECT_EQ(GetWaitCursorDepth(), 0);
    }
}

TEST_F(KorvelViewFileTest, NewMakesTheChosenSheetAndRefusesBadSizes)
{
    sheetRuns.push_back({IDOK, 640, 240});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 640);
    EXPECT_EQ(view->scene->GetHeight(), 240);
    EXPECT_EQ(view->newSheetWidth, 640);
    EXPECT_EQ(view->modified, 0);

    const struct {
        SheetDeckRun run;
        const char* message;  // null: none
    } refused[] = {
        {{IDCANCEL, 100, 100}, nullptr},
        {{IDOK, 0, 240}, "不適当なﾊﾟﾗﾒｰﾀｰです。"},
        {{IDOK, 99999, 99999}, "不適当なﾊﾟﾗﾒｰﾀｰです。"},
        {{IDOK, 32768, 32768}, "不適当なﾊﾟﾗﾒｰﾀｰです。"},  // 2^30 pixels
        {{IDOK, -5, 10}, "不適当なﾊﾟﾗﾒｰﾀｰです。"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.run.width);
        const DocumentState before(view);
        const size_t shown = boxes.Shown().size();
        sheetRuns.push_back(c.run);
        ASSERT_TRUE(Command(ID_FILE_NEW));
        EXPECT_TRUE(DocumentState(view) == before);
        EXPECT_EQ(view->newSheetWidth, 640);
        if (c.message) {
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().text, c.message);
        } else {
            EXPECT_EQ(boxes.Shown().size(), shown);
        }
    }
}

// A document without a file is called 無題 in the title bar, at start and after each command that
// makes a new document; one with a file shows the file's full name.
TEST_F(KorvelViewFileTest, ANewDocumentIsUntitledInTheTitleBar)
{
    const CString untitled("無題 - Korvelaine");
    EXPECT_EQ(frame->GetWindowText(), untitled);
    FDib picture;
    ASSERT_EQ(picture.Create(8, 6, 3, 0), 0);
    ASSERT_EQ(picture.SaveBmp(PathOf("logo.bmp").c_str()), 0);
    {
        FZScene scene;
        const float white[3] = {1.0f, 1.0f, 1.0f};
        ASSERT_EQ(scene.CreateWithSheet(40, 30, white), 0);
        ASSERT_EQ(scene.Save(PathOf("named.kv").c_str()), 0);
    }
    const struct {
        const char* command;
        std::function<void()> run;
    } news[] = {
        {"新規作成", [&] {
             sheetRuns.push_back({IDOK, 64, 48});
             ASSERT_TRUE(Command(ID_FILE_NEW));
         }},
        {"画像から新規作成", [&] {
             files.Answer("logo.bmp");
             ASSERT_TRUE(Command(ID_FILE_NEW_FROM_IMAGE));
         }},
    };
    for (const auto& c : news) {
        SCOPED_TRACE(c.command);
        files.Answer("named.kv");
        ASSERT_TRUE(Command(ID_FILE_OPEN));
        ASSERT_EQ(frame->GetWindowText(), CString(PathOf("named.kv").c_str()));
        c.run();
        EXPECT_EQ(view->GetPath(), nullptr);
        EXPECT_EQ(frame->GetWindowText(), untitled);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(KorvelViewFileTest, ASaveThatDoesNotHappenStopsTheCommandThatAsked)
{
    view->modified = 1;
    const DocumentState before(view);
    // Yes, then Cancel in the save dialog: New does not go on.
    boxes.Answer(IDYES);
    files.Cancel();
    ASSERT_TRUE(Command(ID_FILE_NEW));
    EXPECT_TRUE(DocumentState(view) == before);
    EXPECT_EQ(sheetDeckRuns, 0);
    // The same when closing: the program keeps running with its changes.
    boxes.Answer(IDYES);
    files.Cancel();
    EXPECT_FALSE(Close());
    EXPECT_TRUE(DocumentState(view) == before);
}

TEST_F(KorvelViewFileTest, YesWhenClosingShowsTheSaveDialogAlsoWithAPath)
{
    view->SetPath(PathOf("named.kv").c_str());
    view->modified = 1;
    boxes.Answer(IDYES);
    files.Answer("other.kv");
    EXPECT_TRUE(Close());
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_FALSE(files.Shown()[0].open);
    EXPECT_TRUE(Exists("other.kv"));
    EXPECT_FALSE(Exists("named.kv"));
}

TEST_F(KorvelViewFileTest, NewFromAPictureFileShowsThePictureAndRefusesOtherFormats)
{
    FDib picture;
    ASSERT_EQ(picture.Create(30, 20, 3, 0), 0);
    picture.Fill(10, 200, 30);
    ASSERT_EQ(picture.SaveBmp(PathOf("logo.bmp").c_str()), 0);
    WriteFile("logo.dib", ReadFile("logo.bmp"));

    const DocumentState before(view);
    files.Answer("logo.dib");
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_IMAGE));
    EXPECT_TRUE(DocumentState(view) == before);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(files.Shown()[0].defaultExt, "bmp");

    files.Answer("logo.bmp");
    ASSERT_TRUE(Command(ID_FILE_NEW_FROM_IMAGE));
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 30);
    EXPECT_EQ(view->scene->GetHeight(), 20);
    unsigned char r, g, b;
    view->scene->GetRenderedImage()->GetPixel(5, 5, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 200);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(view->GetPath(), nullptr);
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

bool Drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(KorvelViewFileTest, ADropOpensOnlyTheFirstFileByItsWholePath)
{
    // A folder path longer than the old 259-character limit.
    const std::string deep = PathOf(std::string(150, 'd') + "/" + std::string(150, 'e'));
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    const std::string first = deep + "/first.kv";
    {
        FZScene scene;
        const float white[3] = {1, 1, 1};
        ASSERT_EQ(scene.CreateWithSheet(50, 60, white), 0);
        ASSERT_EQ(scene.Save(first.c_str()), 0);
        ASSERT_EQ(scene.CreateWithSheet(70, 80, white), 0);
        ASSERT_EQ(scene.Save(PathOf("second.kv").c_str()), 0);
    }
    ASSERT_TRUE(Drop(view->GetWidget(), {QUrl::fromLocalFile(QString::fromStdString(first)),
                                         QUrl::fromLocalFile(QString::fromStdString(PathOf("second.kv"))),
                                         QUrl::fromLocalFile(QString::fromStdString(PathOf("third.kv")))}));
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 50);
    ASSERT_NE(view->GetPath(), nullptr);
    EXPECT_EQ(std::string(view->GetPath()), first);
    EXPECT_TRUE(BoxTexts().empty());
}

// A named pipe or a link to a device given as a document (menu, drop or command line) is refused
// at once with the read-failure message; the document stays. Were a pipe opened for reading, the
// program would wait for a writer: the guard thread then plays one, and the test fails on its
// flag.
TEST_F(KorvelViewFileTest, ANamedPipeIsRefusedAsADocumentWithoutWaiting)
{
    const std::string fifo = PathOf("pipe.kv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", PathOf("zero.kv").c_str()), 0);
    view->SetPath(PathOf("current.kv").c_str());
    view->modified = 0;
    PipeGuard guard(fifo);
    for (const std::string path : {fifo, PathOf("zero.kv")}) {
        const char* ways[] = {"menu", "drop", "command line"};
        for (const char* way : ways) {
            SCOPED_TRACE(path + " by " + way);
            const DocumentState before(view);
            const size_t shown = boxes.Shown().size();
            if (std::strcmp(way, "menu") == 0) {
                files.Answer(path.substr(path.rfind('/') + 1));
                ASSERT_TRUE(Command(ID_FILE_OPEN));
            } else if (std::strcmp(way, "drop") == 0) {
                ASSERT_TRUE(
                    Drop(view->GetWidget(), {QUrl::fromLocalFile(QString::fromStdString(path))}));
            } else {
                CString name(path.c_str());
                view->SendMessage(WM_OPEN_DOCUMENT, 0, reinterpret_cast<LPARAM>(&name));
            }
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().text, "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙを読めませんでした。");
            EXPECT_TRUE(DocumentState(view) == before);
        }
    }
    EXPECT_FALSE(guard.Unblocked()) << "the open waited on the pipe";
}

// A named pipe or a link to a device given as the picture of a new document is refused at once
// with the engine's message for a file that cannot be opened; the document stays.
TEST_F(KorvelViewFileTest, ANamedPipeIsRefusedAsANewDocumentsPictureWithoutWaiting)
{
    ASSERT_EQ(mkfifo(PathOf("pipe.bmp").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", PathOf("zero.bmp").c_str()), 0);
    view->SetPath(PathOf("current.kv").c_str());
    view->modified = 0;
    PipeGuard guard(PathOf("pipe.bmp"));
    for (const char* name : {"pipe.bmp", "zero.bmp"}) {
        SCOPED_TRACE(name);
        const DocumentState before(view);
        const size_t shown = boxes.Shown().size();
        files.Answer(name);
        ASSERT_TRUE(Command(ID_FILE_NEW_FROM_IMAGE));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text, "ﾌｧｲﾙを開けませんでした。");
        EXPECT_TRUE(DocumentState(view) == before);
    }
    EXPECT_FALSE(guard.Unblocked()) << "the new document waited on the pipe";
}

// However a document is opened, the window's title names it by its whole path, also where it was
// given by a bare name or one relative to the current folder; the document keeps that path.
TEST_F(KorvelViewFileTest, EveryWayOfOpeningTitlesTheWindowWithTheWholePath)
{
    const std::string whole = PathOf("doc1.kv");
    SaveSheet(whole, 40, 30);
    WriteFile("Korvel.ini", "[Recent File List]\nFile1=doc1.kv\n");
    auto request = [this](const char* name) {
        CString text(name);
        view->SendMessage(WM_OPEN_DOCUMENT, 0, reinterpret_cast<LPARAM>(&text));
    };
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"開く", [&] {
             files.Answer("doc1.kv");
             ASSERT_TRUE(Command(ID_FILE_OPEN));
         }},
        {"a drop", [&] {
             const QUrl url = QUrl::fromLocalFile(QString::fromStdString(whole));
             ASSERT_TRUE(Drop(view->GetWidget(), {url}));
         }},
        {"a bare name", [&] { request("doc1.kv"); }},
        {"a name from the current folder", [&] { request("./doc1.kv"); }},
        {"the recent-file command", [&] { ASSERT_TRUE(Command(ID_FILE_MRU_FILE1)); }},
    };
    for (const auto& c : ways) {
        SCOPED_TRACE(c.way);
        sheetRuns.push_back({IDOK, 64, 48});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(frame->GetWindowText(), CString("無題 - Korvelaine"));
        c.open();
        ASSERT_NE(view->scene, nullptr);
        EXPECT_EQ(view->scene->GetWidth(), 40);
        ASSERT_NE(view->GetPath(), nullptr);
        EXPECT_EQ(std::string(view->GetPath()), whole);
        EXPECT_EQ(frame->GetWindowText(), CString(whole.c_str()));
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// The save question of each command that replaces the document, and of closing the window. Only
// いいえ gives the changes up: a box left without an answer or never shown (0, as a failed box
// answers), or はい whose save is cancelled in its dialog or fails, leaves the document as it is,
// with its changes, and the command goes no further.
TEST_F(KorvelViewFileTest, TheChangesStayUnlessTheSaveQuestionIsAnsweredNo)
{
    // Whether a command went past its question: the dialog or the run that follows it.
    auto openDialogs = [this] {
        return std::count_if(files.Shown().begin(), files.Shown().end(),
                             [](const FileDialogRecord& r) { return r.open; });
    };
    const struct {
        const char* command;
        std::function<bool()> run;  // false: the command was greyed, or the window went
        UINT buttons;
    } commands[] = {
        {"新規作成", [&] { return Command(ID_FILE_NEW); }, MB_YESNO},
        {"開く", [&] { return Command(ID_FILE_OPEN); }, MB_YESNO},
        {"画像から新規作成", [&] { return Command(ID_FILE_NEW_FROM_IMAGE); }, MB_YESNO},
        {"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から新規作成", [&] { return Command(ID_FILE_NEW_FROM_CLIPBOARD); }, MB_YESNO},
        {"closing the window", [&] { return !Close(); }, MB_YESNOCANCEL},
    };
    const struct {
        const char* answer;
        std::function<void()> script;
        std::vector<std::string> boxes;  // after the question
    } answers[] = {
        {"left without an answer", [&] { boxes.Answer(IDCANCEL); }, {}},
        {"a box that could not be shown", [&] { boxes.Answer(0); }, {}},
        {"はい, then キャンセル in the save dialog", [&] {
             boxes.Answer(IDYES);
             files.Cancel();
         }, {}},
        {"はい, and the save fails", [&] {
             boxes.Answer(IDYES);
             files.Answer("no such folder/kept.kv");
         }, {"ﾌｧｲﾙを開けませんでした。"}},
    };
    for (const auto& c : commands) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(c.command) + ", " + a.answer);
            view->modified = 1;
            const DocumentState before(view);
            const CString title = frame->GetWindowText();
            const size_t shown = boxes.Shown().size();
            const auto dialogs = openDialogs();
            const int runs = sheetDeckRuns;
            a.script();
            ASSERT_TRUE(c.run());
            ASSERT_TRUE(FrameAlive());
            ASSERT_GT(boxes.Shown().size(), shown);
            EXPECT_EQ(boxes.Shown()[shown].text, "変更内容をｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙに保存しますか？");
            EXPECT_EQ(boxes.Shown()[shown].type & 0xF, c.buttons);
            std::vector<std::string> after;
            for (size_t i = shown + 1; i < boxes.Shown().size(); ++i)
                after.push_back(boxes.Shown()[i].text);
            EXPECT_EQ(after, a.boxes);
            EXPECT_TRUE(DocumentState(view) == before);
            EXPECT_EQ(view->modified, 1);
            EXPECT_EQ(frame->GetWindowText(), title);
            EXPECT_EQ(openDialogs(), dialogs);
            EXPECT_EQ(sheetDeckRuns, runs);
            EXPECT_FALSE(Exists("no such folder/kept.kv"));
        }
    }
}

// Escape on the question asked when the window closes is its キャンセル: the program goes on with
// the document and its changes.
TEST_F(KorvelViewFileTest, EscapeOnTheClosingQuestionKeepsTheProgramAndItsChanges)
{
    view->modified = 1;
    const DocumentState before(view);
    bool asked = false;
    SetMessageBoxHook(nullptr);  // the real box
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        asked = true;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(Close());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(DocumentState(view) == before);
    EXPECT_EQ(view->modified, 1);
    EXPECT_TRUE(files.Shown().empty());
    view->modified = 0;
}

}  // namespace
