#include "CDlgImagePanel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "CButton.h"
#include "DialogTemplate.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FDirectory.h"
#include "Gdi.h"
#include "WinFiles.h"

BEGIN_MESSAGE_MAP(CDlgImagePanel, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_BN_CLICKED(IDC_PAGE_PREV, &CDlgImagePanel::OnPrevPage)
ON_BN_CLICKED(IDC_PAGE_NEXT, &CDlgImagePanel::OnNextPage)
ON_BN_CLICKED(IDC_WHOLE_PICTURE, &CDlgImagePanel::OnWholePicture)
END_MESSAGE_MAP()

namespace {

constexpr int kCellIds[CDlgImagePanel::kCells] = {8010, 8011, 8012, 8013, 8014, 8015, 8016, 8017,
                                                  8018, 8019, 8020, 8021, 8022, 8023, 8026, 8027};

constexpr COLORREF kDialogFace = RGB(240, 240, 240);

// A one-pixel frame inset pixels inside rect.
void FrameOnePixel(CDC* dc, const RECT& rect, int inset, COLORREF colour)
{
    const int left = rect.left + inset;
    const int top = rect.top + inset;
    const int width = rect.right - rect.left - 2 * inset;
    const int height = rect.bottom - rect.top - 2 * inset;
    if (width <= 0 || height <= 0) return;
    dc->FillSolidRect(left, top, width, 1, colour);
    dc->FillSolidRect(left, top + height - 1, width, 1, colour);
    dc->FillSolidRect(left, top, 1, height, colour);
    dc->FillSolidRect(left + width - 1, top, 1, height, colour);
}

// Length in bytes of the UTF-8 character that starts text[at].
size_t CharLength(const std::string& text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, text.size() - at);
}

// text in lines no wider than width on dc; a line that must be cut is cut after its last '/' when
// that lies in its second half, so that a folder's path breaks between its names.
std::vector<std::string> WrapToWidth(CDC* dc, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t at = 0; at < text.size();) {
        const size_t n = CharLength(text, at);
        const std::string longer = line + text.substr(at, n);
        const int extent = dc->GetTextExtent(longer.c_str(), static_cast<int>(longer.size())).cx;
        if (!line.empty() && extent > width) {
            const size_t slash = line.rfind('/');
            const bool cutAtSlash = slash != std::string::npos && slash + 1 < line.size() &&
                                    2 * (slash + 1) >= line.size();
            if (cutAtSlash) {
                lines.push_back(line.substr(0, slash + 1));
                line = line.substr(slash + 1) + text.substr(at, n);
            } else {
                lines.push_back(line);
                line = text.substr(at, n);
            }
        } else {
            line = longer;
        }
        at += n;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Where a width x height picture lies in a box when it is drawn as large as fits with its aspect
// kept and centred. Never thinner than one pixel: a picture much longer than it is thick (5000 x 1)
// would otherwise round to no pixel at all and its cell would show nothing.
RECT FitInBox(int width, int height, int boxWidth, int boxHeight)
{
    // In 64 bits: width x box may pass an int for the largest pictures.
    const int64_t w = width, h = height, bw = boxWidth, bh = boxHeight;
    int64_t fitW = bw, fitH = bh;
    if (bh * w > h * bw) {
        fitH = std::max<int64_t>(1, bw * h / w);  // as wide as the box
    } else {
        fitW = std::max<int64_t>(1, bh * w / h);  // as high as the box
    }
    const int x = static_cast<int>((bw - fitW) / 2);
    const int y = static_cast<int>((bh - fitH) / 2);
    return RECT{x, y, x + static_cast<int>(fitW), y + static_cast<int>(fitH)};
}

// The picture stretched into its place in the box, halftone as every thumbnail is drawn.
void DrawWhole(CDC* dc, const FDib& picture, int boxWidth, int boxHeight)
{
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (!picture.GetData() || width < 1 || height < 1 || boxWidth < 1 || boxHeight < 1) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    HBITMAP bitmap = picture.CreateBitmap(dc->GetSafeHdc());
    if (!bitmap) return;
    HGDIOBJ old = memory.SelectObject(bitmap);
    const RECT at = FitInBox(width, height, boxWidth, boxHeight);
    dc->SetStretchBltMode(HALFTONE);
    dc->StretchBlt(at.left, at.top, at.right - at.left, at.bottom - at.top, &memory, 0, 0, width,
                   height, SRCCOPY);
    memory.SelectObject(old);
    DeleteObject(bitmap);
}

}  // namespace

CDlgImagePanel::CDlgImagePanel(CWnd* parent) : CDialog(IDD_IMAGE_PANEL, parent)
{
    char current[4096] = {};
    if (GetCurrentDirectoryA(sizeof(current), current) > 0) m_folder = current;
}

CDlgImagePanel::~CDlgImagePanel() = default;

void CDlgImagePanel::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void CDlgImagePanel::SetDirectory(const char* folder) { m_folder = folder ? folder : ""; }

int CDlgImagePanel::GetSelectedImage(char* buffer) const
{
    if (!buffer || m_nSelect < 0 || m_nSelect >= GetImageCount()) return 0;
    const std::string& name = m_list[static_cast<size_t>(m_nSelect)].name;
    const size_t length = m_folder.size() + 1 + name.size();
    // A path the caller's buffer cannot hold whole would name another file: refuse it.
    if (length + 1 > static_cast<size_t>(kPathBytes)) return 0;
    std::memcpy(buffer, m_folder.data(), m_folder.size());
    buffer[m_folder.size()] = '/';
    std::memcpy(buffer + m_folder.size() + 1, name.data(), name.size());
    buffer[length] = '\0';
    return 1;
}

int CDlgImagePanel::MakeImageList()
{
    m_list.clear();
    std::error_code error;
    m_folderFound = std::filesystem::is_directory(m_folder, error);
    FDirectory directory(m_folder.c_str());
    char name[4096];
    _finddata64i32_t data{};
    for (int found = directory.FindFirst(name, &data, "bmp"); found;
         found = directory.FindNext(name, &data)) {
        // Out of memory keeps the names gathered so far.
        try {
            m_list.push_back(ImageListEntry{name});
        } catch (const std::bad_alloc&) {
            ShowErrorMessage(this, -2);
            return -2;
        }
    }
    return 0;
}

BOOL CDlgImagePanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* up = dynamic_cast<CButton*>(GetDlgItem(IDC_PAGE_PREV))) up->SetIcon(LoadIconResource(IDI_PAGE_UP));
    if (auto* down = dynamic_cast<CButton*>(GetDlgItem(IDC_PAGE_NEXT)))
        down->SetIcon(LoadIconResource(IDI_PAGE_DOWN));
    CheckDlgButton(IDC_WHOLE_PICTURE, BST_CHECKED);
    for (int i = 0; i < kCells; ++i) m_cellIds[i] = kCellIds[i];
    MakeImageList();
    return TRUE;
}

CWnd* CDlgImagePanel::Cell(int row, int column) const
{
    if (row < 0 || row > 3 || column < 0 || column > 3) return nullptr;
    return GetDlgItem(m_cellIds[row * 4 + column] ? m_cellIds[row * 4 + column]
                                                  : kCellIds[row * 4 + column]);
}

void CDlgImagePanel::OnPaint() { Draw(); }

void CDlgImagePanel::Draw()
{
    const int count = GetImageCount();
    CWnd* prev = GetDlgItem(IDC_PAGE_PREV);
    CWnd* next = GetDlgItem(IDC_PAGE_NEXT);
    CWnd* whole = GetDlgItem(IDC_WHOLE_PICTURE);
    // Painting runs to its end on the one user-interface thread, so no click can reach the page
    // buttons meanwhile; they only take their final state. (Disabling them for the paint would
    // also break a click whose own button repaint makes the dialog paint.)
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const long long index = 16LL * m_nPage + 4 * row + column;
            if (index >= 0 && index < count)
                DrawImage(static_cast<int>(index), row, column);
            else
                ClearCell(row, column);
        }
    }
    // Between the cells the dialog itself shows: with no picture it carries the parts of the
    // notice that fall there, so that no letter is cut at a cell's edge.
    if (count == 0) {
        if (CDC* dc = GetDC()) {
            RECT client;
            GetClientRect(&client);
            dc->FillSolidRect(&client, kDialogFace);
            DrawEmptyNotice(dc, RECT{0, 0, client.right, client.bottom});
            ReleaseDC(dc);
        }
    }
    if (prev) prev->EnableWindow(m_nPage > 0);
    if (next) next->EnableWindow(16LL * (m_nPage + 1) < count);
    if (whole) whole->EnableWindow(TRUE);
}

// The cell's surface keeps what was drawn on it, so a cell without a picture on this page is wiped
// to the dialog's face, as erasing the dialog would leave it. With no picture at all, the grid
// says why, on a framed panel laid across its top cells.
void CDlgImagePanel::ClearCell(int row, int column)
{
    CWnd* cell = Cell(row, column);
    if (!cell) return;
    CDC* dc = cell->GetDC();
    if (!dc) return;
    RECT client;
    cell->GetClientRect(&client);
    dc->FillSolidRect(&client, kDialogFace);
    FrameOnePixel(dc, client, 0, RGB(0, 0, 0));
    if (GetImageCount() == 0) {
        RECT at;
        cell->GetWindowRect(&at);
        ScreenToClient(&at);
        DrawEmptyNotice(dc, at);
    }
    cell->ReleaseDC(dc);
}

std::string CDlgImagePanel::GetEmptyNotice() const
{
    if (GetImageCount() > 0) return "";
    const char* why =
        m_folderFound ? "画像ﾌｫﾙﾀﾞｰにBMP画像がありません。" : "画像ﾌｫﾙﾀﾞｰがありません。";
    return std::string(why) + "\n画像を探す場所:\n" + m_folder;
}

// The notice lies on a panel of the dialog's face with a one-pixel black frame, as wide as the
// grid less a few pixels and as high as its lines: no cell's frame crosses it. Each cell, and the
// dialog between the cells, draws the part of the panel that falls on it, from the same layout, so
// that the panel and its lines read as one across the grid.
void CDlgImagePanel::DrawEmptyNotice(CDC* dc, const RECT& at)
{
    RECT grid{0, 0, 0, 0};
    for (int i = 0; i < kCells; ++i) {
        CWnd* each = Cell(i / 4, i % 4);
        if (!each) continue;
        RECT r;
        each->GetWindowRect(&r);
        ScreenToClient(&r);
        if (grid.right <= grid.left) {
            grid = r;
        } else {
            grid = RECT{std::min(grid.left, r.left), std::min(grid.top, r.top),
                        std::max(grid.right, r.right), std::max(grid.bottom, r.bottom)};
        }
    }
    if (grid.right <= grid.left) return;
    LOGFONTA face{};
    face.lfHeight = -12;
    face.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(face.lfFaceName, "ＭＳ Ｐゴシック");
    CFont font;
    font.CreateFontIndirect(&face);
    CFont* previous = dc->SelectObject(&font);
    constexpr int kInset = 4;   // the panel inside the grid
    constexpr int kMargin = 8;  // the text inside the grid
    const int width = grid.right - grid.left - 2 * kMargin;
    const int lineHeight = dc->GetTextExtent("Ag", 2).cy + 2;
    std::vector<std::string> lines;
    const std::string notice = GetEmptyNotice();
    for (size_t start = 0; start <= notice.size();) {
        size_t end = notice.find('\n', start);
        if (end == std::string::npos) end = notice.size();
        for (std::string& line : WrapToWidth(dc, notice.substr(start, end - start), width))
            lines.push_back(std::move(line));
        start = end + 1;
    }
    const int panelBottom = std::min<int>(grid.bottom - kInset,
                                          grid.top + 2 * kMargin + static_cast<int>(lines.size()) * lineHeight);
    const RECT panel{grid.left + kInset - at.left, grid.top + kInset - at.top, grid.right - kInset - at.left,
                     panelBottom - at.top};
    dc->FillSolidRect(&panel, kDialogFace);
    FrameOnePixel(dc, panel, 0, RGB(0, 0, 0));
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(kDialogFace);
    dc->SetTextColor(RGB(0, 0, 0));
    int y = grid.top + kMargin;
    for (const std::string& line : lines) {
        if (y + lineHeight > panelBottom) break;
        dc->TextOut(grid.left + kMargin - at.left, y - at.top, line.c_str(), static_cast<int>(line.size()));
        y += lineHeight;
    }
    dc->SelectObject(previous);
}

void CDlgImagePanel::DrawImage(int index, int row, int column)
{
    CWnd* cell = Cell(row, column);
    if (!cell || index < 0 || index >= GetImageCount()) return;
    CDC* dc = cell->GetDC();
    if (!dc) return;
    RECT client;
    cell->GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    dc->FillSolidRect(&client, RGB(128, 128, 128));

    const std::string path = m_folder + "/" + m_list[static_cast<size_t>(index)].name;
    // Only what the cell shows is read: a picture of any size costs a cell's worth of memory and
    // reading, so the list answers at once whatever the folder holds. A picture larger than the
    // program can use is refused unread and stays grey, as an unreadable one does.
    const bool whole = IsDlgButtonChecked(IDC_WHOLE_PICTURE) != 0;
    FDib picture;
    if (picture.LoadReducedBmp(path.c_str(), width, height, whole) == 0 &&
        picture.ConvertTo24Bit() == 0) {
        if (whole) {
            DrawWhole(dc, picture, width, height);
        } else {
            const int h = picture.GetHeight();
            picture.DrawRect(dc, 0, h - height, width - 1, h - 1);
        }
    }

    if (index == m_nSelect) {
        for (int inset = 0; inset < 3; ++inset) FrameOnePixel(dc, client, inset, RGB(255, 0, 0));
    } else {
        FrameOnePixel(dc, client, 0, RGB(0, 0, 0));
    }
    cell->ReleaseDC(dc);
}

void CDlgImagePanel::DrawImage(int index)
{
    if (index < 0 || index >= GetImageCount()) return;
    DrawImage(index, (index / 4) % 4, index % 4);
}

void CDlgImagePanel::DrawImage(int row, int column)
{
    int index = 0;
    if (GetImageNoFromCellNo(row, column, index)) DrawImage(index, row, column);
}

BOOL CDlgImagePanel::GetCellNoFromImageNo(int index, int& row, int& column) const
{
    if (index < 0 || index >= GetImageCount()) return FALSE;
    row = (index / 4) % 4;
    column = index % 4;
    return TRUE;
}

BOOL CDlgImagePanel::GetImageNoFromCellNo(int row, int column, int& index) const
{
    const long long n = 16LL * m_nPage + 4 * row + column;
    if (n < 0 || n >= GetImageCount()) return FALSE;
    index = static_cast<int>(n);
    return TRUE;
}

void CDlgImagePanel::OnLButtonUp(UINT, CPoint point)
{
    const int count = GetImageCount();
    const int old = m_nSelect;
    int hitRow = -1;
    int hitColumn = -1;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            CWnd* cell = Cell(row, column);
            if (!cell) continue;
            RECT r;
            cell->GetWindowRect(&r);
            ScreenToClient(&r);
            const long long index = 16LL * m_nPage + 4 * row + column;
            if (r.left < point.x && point.x < r.right && r.top < point.y && point.y < r.bottom &&
                index >= 0 && index < count) {
                m_nSelect = static_cast<int>(index);
                hitRow = row;
                hitColumn = column;
            }
        }
    }
    int oldRow = 0;
    int oldColumn = 0;
    if (GetCellNoFromImageNo(old, oldRow, oldColumn)) DrawImage(old, oldRow, oldColumn);
    if (hitRow >= 0) DrawImage(m_nSelect, hitRow, hitColumn);
}

void CDlgImagePanel::OnPrevPage()
{
    --m_nPage;
    m_nSelect = -1;
    Invalidate(TRUE);
}

void CDlgImagePanel::OnNextPage()
{
    ++m_nPage;
    m_nSelect = -1;
    Invalidate(TRUE);
}

void CDlgImagePanel::OnWholePicture() { Invalidate(TRUE); }
