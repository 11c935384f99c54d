// The common file dialogs over the toolkit's own dialog, and the hook that answers them in tests.
// The rules a person meets in the dialog (default extension, a file that must exist, the overwrite
// question) are applied here to whatever name came back, so scripted answers go through the same
// checks as typed ones.
#include "CFileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTreeView>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "CWnd.h"
#include "CommonDialogHooks.h"

namespace {

FileDialogHook& FileHook()
{
    static FileDialogHook hook;
    return hook;
}

QWidget* OwnerWidget(CWnd* parent)
{
    if (parent && parent->GetWidget()) return parent->GetWidget()->window();
    return nullptr;
}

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
    if (name.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")"))) return name;
    return name + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// The columns of the toolkit's detail view, in its order.
enum DetailColumn : int { kNameColumn, kSizeColumn, kTypeColumn, kDateColumn };

// The detail view in the program's language: the toolkit writes sizes and dates in the machine's
// locale (English month names under the C locale) and calls a folder "Folder"; type names of
// files already follow the program's language (LoadToolkitTranslations).
class DetailTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex source = mapToSource(index);
        if (role != Qt::DisplayRole || !files || !source.isValid())
            return QIdentityProxyModel::data(index, role);
        const QLocale language;
        switch (index.column()) {
            case kSizeColumn:
                if (files->isDir(source)) return QString();
                return language.formattedDataSize(files->size(source));
            case kTypeColumn:
                if (files->isDir(source)) return QStringLiteral("フォルダー");
                break;
            case kDateColumn:
                return language.toString(files->lastModified(source), QLocale::ShortFormat);
            default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The toolkit sizes the detail view's columns for short English samples; they take the width of
// what they hold instead, their headings included, and the names the rest of the view, so that
// every column is in sight without scrolling sideways.
void FitDetailView(QFileDialog* dialog)
{
    dialog->setProxyModel(new DetailTexts(dialog));
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// Enter on a folder typed into the name field goes into that folder; the completion list that the
// typing opened is closed with it, or it would stay open over the dialog and the next click would
// only close it.
void CloseCompletionOnEnteringAFolder(QFileDialog* dialog)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* files = dialog->findChild<QFileSystemModel*>();
    if (!name || !files) return;
    QObject::connect(files, &QFileSystemModel::rootPathChanged, name, [name](const QString&) {
        if (QCompleter* completer = name->completer())
            if (QAbstractItemView* list = completer->popup(); list && list->isVisible())
                list->hide();
    });
}

bool HasExtension(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0;
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook) { FileHook() = std::move(hook); }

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

intptr_t CFileDialog::DoModal()
{
    namespace fs = std::filesystem;
    const std::string title =
        m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_open ? "開く" : "名前を付けて保存");
    const std::string initialDir = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir
                                       ? m_ofn.lpstrInitialDir
                                       : CurrentDirectory();
    const std::string filter = m_ofn.lpstrFilter ? m_ofn.lpstrFilter : "";
    const std::string defaultExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
    const std::vector<FilterPair> filters = ParseFilter(filter);
    std::string startName(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
    const HWND owner = m_ofn.hwndOwner;

    // Until a name passes the dialog's rules or the user cancels.
    for (;;) {
        std::string answer;
        if (FileHook()) {
            const FileDialogRecord record{owner,      m_open,     title,     filter,
                                          defaultExt, initialDir, startName, m_ofn.Flags};
            const std::optional<std::string> picked = FileHook()(record);
            if (!picked || picked->empty()) return IDCANCEL;
            answer = *picked;
        } else {
            // On the heap and guarded: the owner may go while the dialog runs its own loop.
            QPointer<QFileDialog> dialog =
                new QFileDialog(OwnerWidget(m_parent), QString::fromUtf8(title.c_str()),
                                QString::fromUtf8(initialDir.c_str()));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            FitDetailView(dialog);
            CloseCompletionOnEnteringAFolder(dialog);
            dialog->setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
            dialog->setFileMode(m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST)
                                    ? QFileDialog::ExistingFile
                                    : QFileDialog::AnyFile);
            QStringList names;
            for (const FilterPair& f : filters) names << NameFilter(f);
            if (!names.isEmpty()) {
                dialog->setNameFilters(names);
                const int index = int(m_ofn.nFilterIndex) - 1;
                if (index >= 0 && index < names.size()) dialog->selectNameFilter(names[index]);
            }
            if (!startName.empty()) dialog->selectFile(QString::fromUtf8(startName.c_str()));
            const bool accepted = dialog->exec() == QDialog::Accepted;
            if (!dialog || !accepted || dialog->selectedFiles().isEmpty()) {
                delete dialog.data();
                return IDCANCEL;
            }
            answer = dialog->selectedFiles().first().toUtf8().toStdString();
            const int chosen = names.indexOf(dialog->selectedNameFilter());
            delete dialog.data();
            if (chosen >= 0) m_ofn.nFilterIndex = DWORD(chosen + 1);
        }

        fs::path path(answer);
        if (path.is_relative()) path = fs::path(initialDir) / path;
        path = path.lexically_normal();
        if (!defaultExt.empty() && !HasExtension(path)) path += "." + defaultExt;
        const std::string full = path.string();
        std::error_code error;
        const bool exists = fs::exists(path, error);
        const char* refusal = nullptr;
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
            startName = answer;
            continue;
        }
        if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
            const std::string text = full + " は既にあります。\n上書きしますか?";
            if (MessageBoxA(owner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING) !=
                IDYES) {
                startName = answer;
                continue;
            }
        }
        m_path = full;
        std::memset(m_fileName, 0, sizeof(m_fileName));
        std::memcpy(m_fileName, full.c_str(), full.size());
        m_ofn.lpstrFile = m_fileName;
        return IDOK;
    }
}

CString CFileDialog::GetPathName() const { return CString(m_path); }

CString CFileDialog::GetFileName() const
{
    const size_t slash = m_path.rfind('/');
    return CString(slash == std::string::npos ? m_path : m_path.substr(slash + 1));
}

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
