// The common file and colour dialogs over the toolkit's own dialogs, and the hooks that answer
// them in tests. The rules a person meets in the dialog (default extension, a file that must
// exist, the overwrite question) are applied here to whatever name came back, so scripted answers
// go through the same checks as typed ones.
#include "CColorDialog.h"
#include "CFileDialog.h"
#include "CWnd.h"
#include "CommonDialogHooks.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The static inside the function is made on first use, so a hook can be set even while other
// static objects are still being initialised. An empty hook means that DoModal shows the toolkit's
// dialog.
FileDialogHook& FileHook()
{
    static FileDialogHook hook;
    return hook;
}

ColorDialogHook& ColorHook()
{
    static ColorDialogHook hook;
    return hook;
}

// The top-level window around parent, so that the dialog belongs to the whole window even when
// parent is a control inside it. Null leaves the dialog without an owner.
QWidget* OwnerWidget(CWnd* parent)
{
    if (parent && parent->GetWidget()) return parent->GetWidget()->window();
    return nullptr;
}

// Empty when the directory can't be read, for example because it was removed; a relative answer in
// DoModal then stays relative. The error_code form keeps that failure from throwing.
std::string CurrentDirectory()
{
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::current_path(error);
    return error ? std::string() : dir.string();
}

struct FilterPair {
    std::string name;
    std::string patterns;  // ";"-separated, as the platform writes them
};

// "name|patterns|name|patterns||": pairs up to the first empty name.
std::vector<FilterPair> ParseFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes the end of the text, so a text ending in a bar gives one last empty part:
    // "A|*.a||" splits into "A", "*.a", "" and "". The third part then ends the pairs below. A
    // name without patterns after it is dropped.
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        if (bar == std::string::npos) {
            parts.push_back(filter.substr(start));
            break;
        }
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FilterPair> pairs;
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2)
        pairs.push_back(FilterPair{parts[i], parts[i + 1]});
    return pairs;
}

// The toolkit reads a filter's patterns from the parentheses at its end.
QString NameFilter(const FilterPair& pair)
{
    QString patterns = QString::fromUtf8(pair.patterns.c_str());
    patterns.replace(';', ' ');
    const QString name = QString::fromUtf8(pair.name.c_str());
    // A name that already ends in its patterns is not given them twice: "Picture (*.bmp)" with
    // "*.bmp" stays as it is. The comparison uses the patterns after ";" became a blank, so a name
    // that lists them with ";" does get a second group.
    if (name.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")"))) return name;
    return name + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// Looks at the last part of the path only. A leading dot does not count (".profile" has no
// extension), but any later one does, so "plan.v2" and "plan." both keep DoModal from adding the
// default extension.
bool HasExtension(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0;
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook) { FileHook() = std::move(hook); }
void SetColorDialogHook(ColorDialogHook hook) { ColorHook() = std::move(hook); }

// The pointers put in m_ofn lead into this object's own strings and buffer, so they hold only
// while it lives and those members stay unchanged. DoModal reads its settings from m_ofn, not from
// the members, so a change made there before the call takes effect.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : m_open(openFileDialog != FALSE),
      m_filter(filter ? filter : ""),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_parent(parent)
{
    if (fileName) std::strncpy(m_fileName, fileName, MAX_PATH - 1);
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
}

// Each round asks the hook or the toolkit for a name, completes it to a full path and checks it. A
// refused name starts another round, so a hook that repeats a refused answer never gets out: it
// must change its answer or cancel. Cancelling leaves m_path as it was.
intptr_t CFileDialog::DoModal()
{
    namespace fs = std::filesystem;
    const std::string title =
        m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_open ? "開く" : "名前を付けて保存");
    const std::string initialDir =
        m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : CurrentDirectory();
    const std::string filter = m_ofn.lpstrFilter ? m_ofn.lpstrFilter : "";
    const std::string defaultExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
    const std::vector<FilterPair> filters = ParseFilter(filter);
    std::string startName(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
    const HWND owner = m_ofn.hwndOwner;

    // Until a name passes the dialog's rules or the user cancels.
    for (;;) {
        std::string answer;
        if (FileHook()) {
            const FileDialogRecord record{owner,      m_open,    title,          filter,
                                          defaultExt, initialDir, startName, m_ofn.Flags};
            const std::optional<std::string> picked = FileHook()(record);
            if (!picked || picked->empty()) return IDCANCEL;
            answer = *picked;
        } else {
            // On the heap and guarded: the owner may go while the dialog runs its own loop.
            QPointer<QFileDialog> dialog = new QFileDialog(OwnerWidget(m_parent), QString::fromUtf8(title.c_str()),
                                                           QString::fromUtf8(initialDir.c_str()));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            // The overwrite question is asked further down, once the default extension is on the
            // name and only with OFN_OVERWRITEPROMPT. The toolkit's own question would come on top
            // of it, about the name as typed.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            dialog->setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
            dialog->setFileMode(m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
            QStringList names;
            for (const FilterPair& f : filters) names << NameFilter(f);
            if (!names.isEmpty()) {
                dialog->setNameFilters(names);
                // nFilterIndex counts from 1 and the list from 0; an index outside the list leaves
                // the toolkit's choice.
                const int index = int(m_ofn.nFilterIndex) - 1;
                if (index >= 0 && index < names.size()) dialog->selectNameFilter(names[index]);
            }
            if (!startName.empty()) dialog->selectFile(QString::fromUtf8(startName.c_str()));
            const bool accepted = dialog->exec() == QDialog::Accepted;
            // The guard is tested first: if the owner took the dialog with it, the pointer is null
            // and must not be followed. Deleting null is harmless.
            if (!dialog || !accepted || dialog->selectedFiles().isEmpty()) {
                delete dialog.data();
                return IDCANCEL;
            }
            answer = dialog->selectedFiles().first().toUtf8().toStdString();
            const int chosen = names.indexOf(dialog->selectedNameFilter());
            delete dialog.data();
            // Kept even if the name is refused below, so the next round opens on the same filter.
            // Of two identical filters the first is reported. A hook's answer leaves the index
            // alone.
            if (chosen >= 0) m_ofn.nFilterIndex = DWORD(chosen + 1);
        }

        fs::path path(answer);
        if (path.is_relative()) path = fs::path(initialDir) / path;
        path = path.lexically_normal();
        // Done before the checks, so that they and the overwrite question concern the file really
        // meant: "/w/pic" with "bmp" is tested as "/w/pic.bmp". The extension is expected without
        // its dot.
        if (!defaultExt.empty() && !HasExtension(path)) path += "." + defaultExt;
        const std::string full = path.string();
        std::error_code error;
        const bool exists = fs::exists(path, error);
        const char* refusal = nullptr;
        // Counted in bytes, with one left for the terminating zero: MAX_PATH - 1 bytes is the
        // longest path taken. The copy into m_fileName below relies on this check.
        if (full.size() >= size_t(MAX_PATH)) {
            refusal = "このパスは長すぎます。";
        } else if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && m_open &&
                   (!exists || fs::is_directory(path, error))) {
            refusal = "このファイルは見つかりません。\nファイル名を確かめてください。";
        } else if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) &&
                   !fs::is_directory(path.parent_path(), error)) {
            refusal = "このフォルダは見つかりません。";
        }
        if (refusal) {
            const std::string text = full + "\n" + refusal;
            MessageBoxA(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
            // The next round starts from the answer as given, without the folder or extension
            // added here.
            startName = answer;
            continue;
        }
        if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
            const std::string text = full + " は既にあります。\n上書きしますか?";
            if (MessageBoxA(owner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) {
                startName = answer;
                continue;
            }
        }
        m_path = full;
        std::memset(m_fileName, 0, sizeof(m_fileName));
        std::memcpy(m_fileName, full.c_str(), full.size());
        // lpstrFile may have been pointed at another buffer before the call; that buffer is not
        // written, and the result is found in m_fileName.
        m_ofn.lpstrFile = m_fileName;
        return IDOK;
    }
}

// This and the getters below read m_path, which is set only when DoModal accepts a name; the name
// given to the constructor does not show here.
CString CFileDialog::GetPathName() const { return CString(m_path); }

CString CFileDialog::GetFileName() const
{
    const size_t slash = m_path.rfind('/');
    return CString(slash == std::string::npos ? m_path : m_path.substr(slash + 1));
}

// The part after the last dot, without the dot: "a.tar.gz" gives "gz", and GetFileTitle gives
// "a.tar". Unlike HasExtension, a leading dot counts, so ".profile" gives "profile" and an empty
// title.
CString CFileDialog::GetFileExt() const
{
    const std::string name = GetFileName().Str();
    const size_t dot = name.rfind('.');
    return CString(dot == std::string::npos ? std::string() : name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const
{
    const std::string name = GetFileName().Str();
    const size_t dot = name.rfind('.');
    return CString(dot == std::string::npos ? name : name.substr(0, dot));
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_parent(parent)
{
    // Shared by all colour dialogs that keep this pointer, so custom colours stored in one appear
    // in the next until the program ends.
    static COLORREF customColours[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_cc.rgbResult = initial;
    m_cc.lpCustColors = customColours;
    m_cc.Flags = flags | CC_RGBINIT;
}

intptr_t CColorDialog::DoModal()
{
    const COLORREF initial = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0);
    // CC_PREVENTFULLOPEN wins over CC_FULLOPEN. The result is only reported to the hook.
    const bool fullOpen = (m_cc.Flags & CC_FULLOPEN) && !(m_cc.Flags & CC_PREVENTFULLOPEN);
    if (ColorHook()) {
        const ColorDialogRecord record{m_cc.hwndOwner, initial, m_cc.Flags, fullOpen};
        const std::optional<COLORREF> picked = ColorHook()(record);
        if (!picked) return IDCANCEL;
        // Keeps the three colour bytes and drops the top one: 0x02FF8040 becomes 0x00FF8040.
        m_cc.rgbResult = *picked & 0xFFFFFFu;
        return IDOK;
    }
    // The toolkit's dialog always shows its custom colours and the full colour field.
    // On the heap and guarded: the owner may go while the dialog runs its own loop.
    QPointer<QColorDialog> dialog = new QColorDialog(
        QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), OwnerWidget(m_parent));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            const COLORREF c = m_cc.lpCustColors[i];
            QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    // The guard is tested after exec returns, since the dialog may go while exec runs.
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
    // Copied back after a cancel as well, so custom colours the user stored are kept. The toolkit
    // holds them outside the dialog, so this works even when the dialog is gone.
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
            const QColor c = QColorDialog::customColor(i);
            m_cc.lpCustColors[i] = RGB(c.red(), c.green(), c.blue());
        }
    // Read before the dialog is deleted, and only when accepted, because otherwise the pointer may
    // be null.
    const QColor chosen = accepted ? dialog->selectedColor() : QColor();
    delete dialog.data();
    if (!accepted) return IDCANCEL;
    m_cc.rgbResult = RGB(chosen.red(), chosen.green(), chosen.blue());
    return IDOK;
}
