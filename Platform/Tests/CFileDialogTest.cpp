/*
 * Checks a file dialog class built on Qt, and the process's current directory calls, by running
 * dialogs modally in a throwaway folder. In one group of tests a FileDialogScript supplies the
 * typed names and a MessageBoxScript the button presses, while both record what would have been
 * shown. The other group has no script, so Qt's own dialog opens, and a zero-delay timer queued
 * before DoModal drives it from inside the dialog's event loop. The fixture makes the folder
 * current, which is why bare names such as "doc" are expected to come back as paths below it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CFileDialog.h"
#include "CommonDialogScripts.h"
#include "DialogDriver.h"
#include "PlatformTesting.h"
#include "WinFiles.h"

namespace {

namespace fs = std::filesystem;

// Label and pattern alternate between bars, and a double bar ends the list, so this string holds
// two filters and the next one three.
const char* const kDocFilter = "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙ (*.kv)|*.kv|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char* const kPictureFilter =
    "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|PNGﾌｧｲﾙ (*.png)|*.png|すべてのﾌｧｲﾙ (*.*)|*.*||";

// A fresh folder, made the current directory for the test's length.
class CFileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/korvel-filedialog-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
        m_previous = fs::current_path();
        fs::current_path(m_dir);
    }
    void TearDown() override
    {
        // Leave the folder before deleting it, or the process would be left in a current directory
        // that no longer exists.
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }
    // The one-byte content is of no interest, only that the file exists. The temporary stream is
    // closed at the end of the statement, so the file is complete before a dialog looks for it.
    void Touch(const std::string& name) { std::ofstream(m_dir / name) << "x"; }

    fs::path m_dir, m_previous;
};

// One run of a dialog: the constructor's arguments, the name typed, and the path expected below
// the test's folder.
struct NameCase {
    BOOL open;
    const char* defaultExt;
    DWORD flags;
    const char* typed;
    const char* expected;  // relative to the folder
};

TEST_F(CFileDialogTest, TypedNamesGetTheDefaultExtensionAndAWholePath)
{
    Touch("doc.kv");
    fs::create_directory(m_dir / "sub");
    // An extension already typed stays, so "a.jpg" does not become "a.jpg.bmp", and a null default
    // adds none. The ".." is resolved, so "sub/../sub/new" gives "sub/new.kv". The open case
    // passes only if ".kv" is added before the file is looked for, since "doc" itself does not
    // exist.
    const NameCase cases[] = {
        {FALSE, "bmp", OFN_OVERWRITEPROMPT, "p", "p.bmp"},
        {FALSE, "png", OFN_OVERWRITEPROMPT, "q", "q.png"},
        {FALSE, "bmp", OFN_OVERWRITEPROMPT, "a.jpg", "a.jpg"},
        {FALSE, "kv", OFN_OVERWRITEPROMPT, "sub/../sub/new", "sub/new.kv"},
        {FALSE, nullptr, OFN_OVERWRITEPROMPT, "plain", "plain"},
        {TRUE, "kv", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "doc", "doc.kv"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed);
        FileDialogScript files;
        files.Answer(c.typed);
        // Each case gets the picture filters, even those with "kv" as default, so the extension
        // has to come from the second argument and not from the first filter.
        CFileDialog dialog(c.open, c.defaultExt, nullptr, c.flags, kPictureFilter);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetPathName().Str(), (m_dir / c.expected).string());
        // Callers may read the structure instead of the getter, so both must give the same whole
        // path.
        EXPECT_STREQ(dialog.m_ofn.lpstrFile, (m_dir / c.expected).string().c_str());
    }
}

TEST_F(CFileDialogTest, RecordsWhatTheDialogShows)
{
    FileDialogScript files;
    // This single Cancel serves the save dialog. The open dialog further down finds the script
    // empty, which ends it as cancelled too.
    files.Cancel();
    CFileDialog save(FALSE, "kv", "start", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kDocFilter);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // The proposed name "start" must not be left behind as a result after a cancel.
    EXPECT_TRUE(save.GetPathName().IsEmpty());

    CFileDialog open(TRUE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPictureFilter);
    // Set between construction and DoModal, so the dialog has to read the structure when it runs
    // for these two values to reach the record.
    open.m_ofn.lpstrInitialDir = "/tmp";
    open.m_ofn.lpstrTitle = "画像";
    EXPECT_EQ(open.DoModal(), IDCANCEL);  // nothing left in the script

    ASSERT_EQ(files.Shown().size(), 2u);
    const FileDialogRecord& s = files.Shown()[0];
    EXPECT_FALSE(s.open);
    // No title was set for this dialog, so this is the default one for saving.
    EXPECT_EQ(s.title, "名前を付けて保存");
    EXPECT_EQ(s.filter, kDocFilter);
    EXPECT_EQ(s.defaultExt, "kv");
    EXPECT_EQ(s.initialDir, m_dir.string());  // the current directory when none is given
    EXPECT_EQ(s.fileName, "start");
    EXPECT_TRUE(s.flags & OFN_OVERWRITEPROMPT);
    const FileDialogRecord& o = files.Shown()[1];
    EXPECT_TRUE(o.open);
    EXPECT_EQ(o.title, "画像");
    EXPECT_EQ(o.initialDir, "/tmp");
    EXPECT_TRUE(o.flags & OFN_FILEMUSTEXIST);
}

TEST_F(CFileDialogTest, MissingFileIsRefusedAndAskedAgain)
{
    Touch("there.kv");
    FileDialogScript files;
    MessageBoxScript boxes;
    // The first name is refused with a message box and the dialog asks again, taking the second,
    // all within one DoModal call.
    files.Answer("missing.kv");
    files.Answer("there.kv");
    CFileDialog open(TRUE, "kv", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kDocFilter);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName().Str(), (m_dir / "there.kv").string());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find((m_dir / "missing.kv").string()), std::string::npos);
    // Each asking leaves its own record, so one DoModal with one refusal counts as two.
    EXPECT_EQ(files.Shown().size(), 2u);

    // A folder is not a file either; with nothing more to answer the dialog ends as cancelled.
    fs::create_directory(m_dir / "folder.kv");
    // The name exists, so a plain test for existence would let it through. The refusal adds the
    // second message box.
    files.Answer("folder.kv");
    CFileDialog again(TRUE, "kv", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kDocFilter);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(CFileDialogTest, OverwriteIsAskedOnlyWhenTheFlagSaysSo)
{
    Touch("old.kv");
    FileDialogScript files;
    MessageBoxScript boxes;
    // No: the dialog asks for another name; Yes: the name is taken.
    files.Answer("old");
    boxes.Answer(IDNO);
    files.Answer("old");
    boxes.Answer(IDYES);
    CFileDialog save(FALSE, "kv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kDocFilter);
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName().Str(), (m_dir / "old.kv").string());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // The low four bits of a message box type hold its set of buttons. The mask drops the icon and
    // other bits, which this test leaves open.
    EXPECT_EQ(boxes.Shown()[0].type & 0x0Fu, MB_YESNO);

    // No then Cancel: nothing chosen.
    files.Answer("old.kv");
    boxes.Answer(IDNO);
    files.Cancel();
    CFileDialog refused(FALSE, "kv", nullptr, OFN_OVERWRITEPROMPT, kDocFilter);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);

    // Without the flag an existing file is taken silently; a new name never asks.
    const size_t asked = boxes.Shown().size();
    files.Answer("old.kv");
    CFileDialog silent(FALSE, "kv", nullptr, OFN_HIDEREADONLY, kDocFilter);
    EXPECT_EQ(silent.DoModal(), IDOK);
    files.Answer("brand-new.kv");
    CFileDialog fresh(FALSE, "kv", nullptr, OFN_OVERWRITEPROMPT, kDocFilter);
    EXPECT_EQ(fresh.DoModal(), IDOK);
    EXPECT_EQ(boxes.Shown().size(), asked);
}

TEST_F(CFileDialogTest, PathLongerThanThePlatformLimitIsRefused)
{
    FileDialogScript files;
    MessageBoxScript boxes;
    // The name alone has 300 characters, before the folder's path and ".kv" are added. One box
    // reports it, then the empty script cancels the dialog, and no part of the long name may
    // remain as the path.
    files.Answer(std::string(300, 'n'));
    CFileDialog save(FALSE, "kv", nullptr, OFN_OVERWRITEPROMPT, kDocFilter);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(save.GetPathName().IsEmpty());
}

TEST_F(CFileDialogTest, NamePartsOfTheChosenPath)
{
    struct Parts {
        const char* typed;
        const char* name;
        const char* ext;
        const char* title;
    };
    // The extension is what follows the last dot, without the dot and in the case typed. The title
    // loses only that last part, so "my.doc.kv" gives "my.doc". Without a dot the extension is
    // empty and the title is the whole name.
    const Parts cases[] = {
        {"pic.PNG", "pic.PNG", "PNG", "pic"},
        {"my.doc.kv", "my.doc.kv", "kv", "my.doc"},
        {"noext", "noext", "", "noext"},
    };
    for (const Parts& c : cases) {
        FileDialogScript files;
        files.Answer(c.typed);
        // No default extension and no flags, so the typed name arrives unchanged and neither a
        // missing file nor an overwrite is asked about.
        CFileDialog dialog(FALSE, nullptr, nullptr, 0, kPictureFilter);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetFileName().Str(), c.name);
        EXPECT_EQ(dialog.GetFileExt().Str(), c.ext);
        EXPECT_EQ(dialog.GetFileTitle().Str(), c.title);
    }
}

// The toolkit's dialog itself: its filters are the given ones and a typed name gets the default
// extension just as a scripted one.
TEST_F(CFileDialogTest, RealDialogShowsTheFiltersAndTakesATypedName)
{
    QStringList filters;
    // DoModal blocks until the dialog closes, so the driving code has to be queued first. It runs
    // once the dialog's own event loop turns, when the dialog is the active modal widget. The
    // captured locals outlive it because DoModal returns later.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // The object names looked up here and in the tests below are those Qt gives the parts of
        // its own dialog, so a native dialog would not have them.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    CFileDialog save(FALSE, "png", nullptr, OFN_OVERWRITEPROMPT,
                     "PNGﾌｧｲﾙ (*.png)|*.png|すべてのﾌｧｲﾙ (*.*)|*.*||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName().Str(), (m_dir / "typed.png").string());
    // Also fails when the timer's function never got as far as reading the filters, and keeps the
    // two index accesses below in range.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].toUtf8().toStdString(), "PNGﾌｧｲﾙ (*.png)");
    EXPECT_EQ(filters[1].toUtf8().toStdString(), "すべてのﾌｧｲﾙ (*.*)");
}

// The toolkit's own texts of the dialog are in the program's language.
TEST_F(CFileDialogTest, RealDialogSpeaksJapanese)
{
    std::map<std::string, std::string> labels;
    std::string cancel;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            // A label that is not found leaves no entry, which the count of three after the dialog
            // then reveals.
            if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name)))
                labels[name] = label->text().toStdString();
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        if (QPushButton* button = buttons->button(QDialogButtonBox::Cancel)) {
            cancel = button->text().toStdString();
            button->click();
        } else {
            // Without a Cancel button the dialog still has to be closed, or DoModal would not
            // return. The empty text then fails the last check.
            dialog->reject();
        }
    });
    CFileDialog open(TRUE, "kv", nullptr, OFN_FILEMUSTEXIST, kDocFilter);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // Has to come before the lookups below, since operator[] on a map would quietly add an empty
    // text for a missing name.
    ASSERT_EQ(labels.size(), 3u);
    // The folder box's label has no English left in it.
    EXPECT_EQ(labels["lookInLabel"].find("Look"), std::string::npos) << labels["lookInLabel"];
    // In UTF-8 each byte of a non-ASCII character has its high bit set, so one such byte shows
    // that the label is not plain English.
    EXPECT_TRUE(std::any_of(labels["lookInLabel"].begin(), labels["lookInLabel"].end(),
                            [](char c) { return (c & 0x80) != 0; }))
        << labels["lookInLabel"];
    EXPECT_NE(labels["fileNameLabel"].find("ファイル"), std::string::npos) << labels["fileNameLabel"];
    EXPECT_NE(labels["fileTypeLabel"].find("ファイルの種類"), std::string::npos) << labels["fileTypeLabel"];
    EXPECT_NE(cancel.find("キャンセル"), std::string::npos) << cancel;
}

// The detail view under any machine locale: sizes, type names and dates in the program's
// language, each column wide enough for every text it shows and for its heading, and all of them
// in sight.
TEST_F(CFileDialogTest, RealDialogShowsDetailsInJapaneseInColumnsWideEnough)
{
    fs::create_directory(m_dir / "sub");
    // 89000 bytes divided by 1024 is 86.914, shown as 86.91 KiB. The three bytes of note.txt stay
    // below the first unit and are shown as a plain count.
    std::ofstream(m_dir / "picture.bmp", std::ios::binary) << std::string(89000, 'x');
    std::ofstream(m_dir / "note.txt") << "abc";
    // A morning in March, local time: a one-digit hour and day.
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 2 is March. The -1 for tm_isdst lets
    // mktime work out whether summer time applies.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);
    for (const char* name : {"sub", "picture.bmp", "note.txt"}) {
        // Sets the access and the modification time alike. It has to follow the writing above,
        // which would otherwise stamp the files with the present time.
        const struct timeval times[2] = {{stamp, 0}, {stamp, 0}};
        ASSERT_EQ(utimes((m_dir / name).c_str(), times), 0);
    }
    // Texts of columns 1 to 3 in order: size, type and date. A folder has no size. Month, day and
    // minute are padded to two digits but the hour is not, hence "5:06".
    const std::map<std::string, std::vector<std::string>> expected = {
        {"sub", {"", "フォルダー", "2026/03/04 5:06"}},
        {"picture.bmp", {"86.91 KiB", "Windows BMP 画像", "2026/03/04 5:06"}},
        {"note.txt", {"3 バイト", "平文テキストドキュメント", "2026/03/04 5:06"}},
    };
    // The toolkit keeps the dialog's column widths between runs in the user's settings: a
    // folder of the test's own, so that none from an earlier run are taken over.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(m_dir.string()));
    std::map<std::string, std::vector<std::string>> shown;
    std::vector<std::string> clipped;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The folder is read in the background: until its three entries have their details.
        QAbstractItemModel* model = view->model();
        // The right number of rows is not enough, as a row can appear before its details. A date
        // in column 3 is taken as the sign that they have arrived.
        const auto loaded = [&] {
            if (model->rowCount(view->rootIndex()) != 3) return false;
            for (int row = 0; row < 3; ++row) {
                const QModelIndex date = model->index(row, 3, view->rootIndex());
                if (date.data().toString().isEmpty()) return false;
            }
            return true;
        };
        // Waits at most 500 times 10 ms, about five seconds. If the details are still missing
        // then, the comparison after the dialog fails instead of the test hanging.
        for (int guard = 0; guard < 500 && !loaded(); ++guard) QTest::qWait(10);
        ProcessEvents();
        const QFontMetrics metrics(view->font());
        // The room a cell's text has: its width less the text's margin on either side.
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (int column = 1; column <= 3; ++column) {
            const QString heading = model->headerData(column, Qt::Horizontal).toString();
            if (view->header()->sectionSize(column) < metrics.horizontalAdvance(heading))
                clipped.push_back("heading " + heading.toStdString());
        }
        // All of them in sight, the dates too, without scrolling sideways.
        const int end = view->header()->sectionViewportPosition(3) + view->header()->sectionSize(3);
        if (end > view->viewport()->width()) clipped.push_back("past the view's right edge");
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const std::string name =
                model->index(row, 0, view->rootIndex()).data().toString().toStdString();
            for (int column = 1; column <= 3; ++column) {
                const QString text = model->index(row, column, view->rootIndex()).data().toString();
                // Rows may come in any sort order, so the texts are kept by name. Within a row
                // they are added from column 1 to 3, the order used in the expected lists.
                shown[name].push_back(text.toStdString());
                // With a margin of 3, for example, a column 100 pixels wide leaves 94 for the
                // text.
                const int room = view->header()->sectionSize(column) - 2 * margin;
                if (room < metrics.horizontalAdvance(text))
                    clipped.push_back(name + " " + text.toStdString());
            }
        }
        // Everything needed has been copied into the captured locals by now, as the view is not
        // available to the checks after DoModal.
        dialog->reject();
    });
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "すべてのﾌｧｲﾙ (*.*)|*.*||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // The settings path holds for the whole process, so it is put back before TearDown deletes the
    // folder it points to.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(clipped, std::vector<std::string>{});
}

// A folder typed into the name field and Enter go into that folder and leave no completion list
// open: the next click on ファイルの種類 opens its own list. The name is typed key by key, as the
// typing opens the completion list.
TEST_F(CFileDialogTest, AFolderTypedAndEnterLeaveNoCompletionListOpen)
{
    fs::create_directories(m_dir / "pictures" / "older");
    for (const char* name : {"pictures/one.kv", "pictures/other.kv", "pictures/older/two.kv"})
        std::ofstream(m_dir / name) << "x";
    struct Case {
        BOOL open;
        const char* typed;  // after the folder's own path
    };
    // Without the final slash the typing ends on the folder's own name, with it on a request for
    // the folder's contents, so the completion list offers different entries. The save case
    // follows the other setting of the dialog.
    const Case cases[] = {{TRUE, "/pictures"}, {TRUE, "/pictures/"}, {FALSE, "/pictures"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open ? "open " : "save ") + c.typed);
        std::string entered;
        QString popupAfterEnter;
        bool typeListOpened = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QTest::qWait(200);
            const QString typed =
                QString::fromStdString(m_dir.string()) + QString::fromUtf8(c.typed);
            for (QChar ch : typed) {
                // Keys go to whichever window has the focus, not straight to the name field,
                // because an open completion list is a window of its own and may be the one
                // receiving them.
                QTest::keyClick(QGuiApplication::focusWindow(), ch.toLatin1());
                QTest::qWait(20);
            }
            // Gives the completion list time to open before Enter, as the case of interest is
            // Enter while it is showing.
            QTest::qWait(300);
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
            QTest::qWait(500);
            // Read while the dialog is still open: Enter must have changed its folder, not closed
            // it with the folder as the choice.
            entered = dialog->directory().absolutePath().toStdString();
            if (QWidget* popup = QApplication::activePopupWidget())
                popupAfterEnter = popup->metaObject()->className();
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            // The click is sent to the dialog's window at the combo box's position, as a real
            // mouse would, and not to the combo box itself. A popup left open could then take the
            // click, and the type list would stay shut.
            const QPoint at = types->mapTo(dialog, types->rect().center());
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            ProcessEvents();
            typeListOpened = types->view()->isVisible();
            // Closes the type list and whatever else is open before the dialog ends. The limit of
            // four keeps a popup that ignores Escape from looping for ever.
            for (int guard = 0; guard < 4 && QApplication::activePopupWidget(); ++guard)
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
            dialog->reject();
        });
        CFileDialog dialog(c.open, "kv", nullptr, c.open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT,
                           kDocFilter);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(entered, (m_dir / "pictures").string());
        EXPECT_TRUE(popupAfterEnter.isEmpty()) << popupAfterEnter.toStdString();
        EXPECT_TRUE(typeListOpened);
    }
}

// Uses no fixture, so it saves and restores the current directory itself.
TEST(CurrentDirectoryTest, ReadsAndChangesTheProcessDirectory)
{
    const fs::path previous = fs::current_path();
    char small[2] = {'?', 0};
    // Too small a buffer returns the size needed, counting the ending null, while success returns
    // the length without it: "/tmp" would need 5 but reports 4 below. The two bytes here are too
    // few for any folder but the root.
    const DWORD needed = GetCurrentDirectoryA(sizeof small, small);
    EXPECT_EQ(needed, previous.string().size() + 1);
    EXPECT_EQ(small[0], '?');  // left alone when too small
    ASSERT_TRUE(SetCurrentDirectoryA("/tmp"));
    char buffer[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), 4u);
    EXPECT_STREQ(buffer, "/tmp");
    // A folder that does not exist and an empty name are both reported as failure by the return
    // value.
    EXPECT_FALSE(SetCurrentDirectoryA("/no/such/folder/here"));
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    fs::current_path(previous);
}

}  // namespace
