/*
 * Holds the scene's document: its size, the ordered part list, the lights, the selection and a
 * one-part copy buffer. Create, CreateWithSheet and CreateFromImage build on one another and start
 * by emptying the scene, so the lists exist only after one of them has run, and the insertion,
 * pasting and query methods check for them first. The copying, moving, empty and from-image
 * insertions end with the part in the list under an id from nextPartId, a counter that Free alone
 * sets back here. Index 0 is the base sheet, so searches for what is under a point run from the
 * highest index down. Deleting, moving, swapping and duplicating also carry selectedIndex along,
 * because it is a position and not an id.
 */
#include "FZScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FDib.h"
#include "FZAttributeEx.h"
#include "FZLight.h"
#include "FZPart.h"

namespace {

// int(v x 255) for the sheet's colour; values outside 0..1 (and NaN) are held to the byte range
// instead of wrapping around.
uint8_t SheetColorByte(float v)
{
    const float scaled = v * 255.0f;
    // The test is written negated so that NaN, which fails every comparison, lands here too and
    // never reaches the integer cast. An ordinary value is cut, not rounded: 0.5 gives 127.5 and
    // so 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(scaled));
}

}  // namespace

FZScene::FZScene() = default;

// Goes through Free rather than leaving the work to the members' own destructors, so that a large
// scene is handed back in counted bands here as well.
FZScene::~FZScene() { Free(); }

// Drops what rendering made and nothing of the document itself. glareStateValid must fall together
// with glareBase and the brightness rows, since a set flag would promise data that is gone.
void FZScene::FreeRenderBuffers()
{
    renderedImage.reset();
    workImage.reset();
    scratchImage.reset();
    sampleBuffers.reset();
    sampleBufferCount = 0;
    glareImage.reset();
    glareBase.reset();
    glareRows.reset();
    glareData.reset();
    glareStateValid = 0;
}

void FZScene::Free()
{
    // Part by part from the top, each table in its turn, before the list itself goes.
    for (int i = GetPartCount() - 1; i >= 0; --i)
        if (FZPart* part = GetPart(i)) part->FreeInTurns();
    if (clipPart) clipPart->FreeInTurns();
    // A large sheet's pictures and tables hand back a gigabyte or more: one by one, each a counted
    // band at a time, the program has its turns while they go.
    FreeCounted(renderedImage);
    FreeCounted(workImage);
    FreeCounted(scratchImage);
    for (int i = 0; i < sampleBufferCount && sampleBuffers; ++i) {
        FreeCounted(sampleBuffers[i].data, sampleBuffers[i].capacity);
        FreeCounted(sampleBuffers[i].reach, sampleBuffers[i].reachCapacity);
    }
    FreeCounted(glareImage);
    FreeCounted(glareBase);
    // The size of the brightness block is worked out from width and height, so this has to run
    // before both are set to 0 below.
    FreeCounted(glareData, static_cast<size_t>(width) * static_cast<size_t>(height));
    // Clears what the counted calls do not cover: the sample buffer array with its count, the
    // glare row table and the valid flag.
    FreeRenderBuffers();
    partList.reset();
    lightList.reset();
    clipPart.reset();
    width = 0;
    height = 0;
    selectedIndex = -1;
    nextPartId = 0;
}

// Empties the scene before anything can fail, so the old content is gone even when -2 comes back.
// The eye stands straight above the middle of the sheet at a height of width + height: a sheet of
// 800 x 600 puts it at (400, 300, 1400), looking at (400, 300, 0).
int FZScene::Create(int newWidth, int newHeight)
{
    Free();
    width = newWidth;
    height = newHeight;
    partList.reset(new (std::nothrow) FZPartList);
    if (!partList) return -2;
    lightList.reset(new (std::nothrow) FZLightList);
    if (!lightList) return -2;
    const float cx = static_cast<float>(width) * 0.5f;
    const float cy = static_cast<float>(height) * 0.5f;
    viewpoint.SetEye(cx, cy, static_cast<float>(width + height));
    viewpoint.SetTarget(cx, cy, 0.0f);
    return 0;
}

int FZScene::CreateWithSheet(int newWidth, int newHeight, const float rgb[3])
{
    const int created = Create(newWidth, newHeight);
    if (created != 0) return created;
    if (!partList) return -11;

    FZLight* light = new (std::nothrow) FZLight;
    if (!light) return -2;
    // With z pointing up, the negative z sends this light down onto the sheet; GetShadowDirection
    // reports a light as falling onto it only when dz is below -0.001.
    float dir[3] = {0.4f, -0.3f, -1.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    light->SetParallel(1.0f, dir, white);
    const int added = lightList->Add(light);
    if (added != 0) return added;

    // The sheet is made fully covered at once and taken into the list as it is: a sheet of the
    // largest size is written once, not made, filled and then copied.
    std::unique_ptr<FZPart> sheet(NewObject<FZPart>());
    if (!sheet) return -2;
    const int made = sheet->CreateFilled(0, 0, width, height, sheetBaseZ, 255, 0.0f, nullptr);
    if (made != 0) return made;
    sheet->SetColorBind(0);
    sheet->SetReceiveShadow(1);
    FZAttributeEx attribute;
    for (int c = 0; c < 3; ++c) attribute.color[c] = SheetColorByte(rgb[c]);
    sheet->SetAttribute(attribute);
    // The list is still empty here, so count - 1 is -1, the position in front of everything. The
    // sheet thereby becomes index 0, and it gets id 0 because Free reset the counter.
    const int inserted = InsertBuiltPart(std::move(sheet), partList->count - 1);
    return inserted < 0 ? inserted : 0;
}

int FZScene::CreateFromImage(FDib& image)
{
    // Converts the caller's own image, and does so before the scene is touched, so a failed
    // conversion leaves the old scene standing. A failure in a later step does not.
    const int converted = image.ConvertTo24Bit();
    if (converted != 0) return converted;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const int created = CreateWithSheet(image.GetWidth(), image.GetHeight(), white);
    if (created != 0) return created;
    FZPart* sheet = GetPart(0);
    if (!sheet) return -11;
    const int pasted = sheet->PasteColors(image, 0, 0);
    if (pasted != 0) return pasted;
    // CreateWithSheet set the bind to 0 for a sheet of one colour; it is switched on only after
    // the picture's colours have been pasted.
    sheet->SetColorBind(1);
    return 0;
}

int FZScene::SetSize(int newWidth, int newHeight)
{
    // The buffers go before the size changes because they were made for the old one; Free, for
    // instance, computes the length of glareData from the current width and height. Parts keep
    // their positions, and only the viewpoint is centred anew.
    FreeRenderBuffers();
    width = newWidth;
    height = newHeight;
    const float cx = static_cast<float>(width) * 0.5f;
    const float cy = static_cast<float>(height) * 0.5f;
    viewpoint.SetEye(cx, cy, static_cast<float>(width + height));
    viewpoint.SetTarget(cx, cy, 0.0f);
    return 0;
}

// ---- inserting, removing and reordering

int FZScene::InsertPart(FZPart& part, int after)
{
    if (!partList) return -11;
    // after names the part to insert behind: -1 puts the new part first and count - 1 puts it
    // last. The result is the new index, so after = 2 returns 3.
    if (after < -1 || after >= partList->count) return -4;
    // Make room first, so that a failure neither inserts nor spends an id.
    if (partList->count >= partList->capacity && partList->Reserve(1) != 0) return -2;
    std::unique_ptr<FZPart> copy(NewObject<FZPart>());
    if (!copy) return -2;
    const int copied = copy->Copy(part);
    if (copied != 0) return copied;
    // The id is spent only once the copy exists.
    part.SetId(nextPartId);
    copy->SetId(nextPartId++);
    const int inserted = partList->InsertAfter(copy.release(), after);
    if (inserted != 0) return inserted;
    return after + 1;
}

int FZScene::InsertPart(FZPart&& part, int after)
{
    if (!partList) return -11;
    if (after < -1 || after >= partList->count) return -4;
    std::unique_ptr<FZPart> taken(NewObject<FZPart>());
    if (!taken) return -2;
    // Room is made before the part is taken, so that a failure leaves the caller its part.
    if (partList->count >= partList->capacity && partList->Reserve(1) != 0) return -2;
    taken->Swap(part);
    // The swap has left the caller's part with the content of a fresh one. It is given the id that
    // InsertBuiltPart is about to take from the counter, so both carry the same number; the checks
    // above are the ones made there, and room is already reserved.
    part.SetId(nextPartId);
    return InsertBuiltPart(std::move(taken), after);
}

int FZScene::AppendPart(FZPart& part)
{
    if (!partList) return -11;
    return InsertPart(part, partList->count - 1);
}

int FZScene::AppendPart(FZPart&& part)
{
    if (!partList) return -11;
    return InsertPart(std::move(part), partList->count - 1);
}

// The common end of the insertions that do not copy. The part must not be null. Until release
// hands it to the list the unique_ptr owns it, so an early return destroys it and spends no id.
int FZScene::InsertBuiltPart(std::unique_ptr<FZPart> part, int after)
{
    // Taken over as it is: a copy of a part as large as the sheet would take as long again.
    if (!partList) return -11;
    if (after < -1 || after >= partList->count) return -4;
    if (partList->count >= partList->capacity && partList->Reserve(1) != 0) return -2;
    part->SetId(nextPartId++);
    const int inserted = partList->InsertAfter(part.release(), after);
    if (inserted != 0) return inserted;
    return after + 1;
}

int FZScene::AddEmptyPart(int left, int top, int partWidth, int partHeight)
{
    if (!partList) return -11;
    return InsertEmptyPart(left, top, partWidth, partHeight, partList->count - 1);
}

int FZScene::AddSheetSizedPart() { return AddEmptyPart(0, 0, width, height); }

int FZScene::AddPartFromImage(const FDib& image, int left, int top)
{
    if (!partList) return -11;
    return InsertPartFromImage(image, left, top, partList->count - 1);
}

int FZScene::InsertEmptyPart(int left, int top, int partWidth, int partHeight, int after)
{
    if (!partList) return -11;
    // Checked before the part is built, so that a bad position costs no canvas; InsertBuiltPart
    // tests it again.
    if (after < -1 || after >= partList->count) return -4;
    std::unique_ptr<FZPart> part(new (std::nothrow) FZPart);
    if (!part) return -2;
    const int made = part->Create(left, top, partWidth, partHeight, partBaseZ);
    if (made != 0) return made;
    return InsertBuiltPart(std::move(part), after);
}

int FZScene::InsertPartFromImage(const FDib& image, int left, int top, int after)
{
    if (!partList) return -11;
    if (after < -1 || after >= partList->count) return -4;
    std::unique_ptr<FZPart> part(new (std::nothrow) FZPart);
    if (!part) return -2;
    const int made = part->CreateFromImage(image, left, top, partBaseZ);
    if (made != 0) return made;
    return InsertBuiltPart(std::move(part), after);
}

int FZScene::DuplicatePart(int index)
{
    if (!partList || !partList->IsValid(index)) return -4;
    const int rc = partList->DuplicateAt(index);
    if (rc != 0) return rc;
    // The duplicate lies directly above its original. Its own id keeps the two apart for
    // FindPartById, which stops at the first match from the bottom.
    partList->items[index + 1]->SetId(nextPartId++);
    if (index == selectedIndex) selectedIndex = index + 1;
    return 0;
}

void FZScene::DeletePart(int index)
{
    if (!partList) return;
    partList->DeleteAt(index);
    if (index == selectedIndex) selectedIndex = -1;
}

void FZScene::DeletePartById(int id)
{
    const int index = FindPartById(id);
    if (index >= 0) DeletePart(index);
}

void FZScene::MovePart(int from, int to)
{
    if (!partList) return;
    partList->Move(from, to);
    if (from == selectedIndex) selectedIndex = to;
}

void FZScene::SwapParts(int a, int b)
{
    if (!partList) return;
    partList->Swap(a, b);
    // The else matters: with two separate tests, a selection just moved from a to b would be moved
    // straight back.
    if (selectedIndex == a)
        selectedIndex = b;
    else if (selectedIndex == b)
        selectedIndex = a;
}

// Moves the parts above the base sheet by one common offset, so their arrangement among themselves
// stays. Returns 1 when they were moved, and 0 when there was nothing to move or they were already
// centred.
int FZScene::CentreParts()
{
    if (!partList || partList->count <= 1) return 0;
    int minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
    for (int i = 1; i < partList->count; ++i) {
        const FZImage& image = partList->items[i]->GetImage();
        FRect box;
        // A part without a bounding box does not influence the centre, yet the second loop still
        // shifts it with the others.
        if (!image.GetBoundingRect(box)) continue;
        int left, top;
        image.GetPos(left, top);
        minX = std::min(minX, box.left + left);
        maxX = std::max(maxX, box.right + left);
        minY = std::min(minY, box.top + top);
        maxY = std::max(maxY, box.bottom + top);
    }
    // The starting values are still in place when no part had content, so the maximum lies below
    // the minimum.
    if (maxX < minX) return 0;
    // On a sheet 800 wide, content from 100 to 299 has its middle at 399 / 2 = 199, so dx is 400 -
    // 199 = 201.
    const int dx = width / 2 - (minX + maxX) / 2;
    const int dy = height / 2 - (minY + maxY) / 2;
    if (dx == 0 && dy == 0) return 0;
    for (int i = 1; i < partList->count; ++i) {
        FZPart& part = *partList->items[i];
        int left, top;
        part.GetPos(left, top);
        // The sums are formed in long long so that a position near the limit of int cannot
        // overflow before SetStorablePos receives it.
        part.SetStorablePos(static_cast<long long>(left) + dx, static_cast<long long>(top) + dy);
    }
    return 1;
}

// ---- the copy buffer

int FZScene::CopyPartToClip(int index)
{
    // The old copy goes first, so after any failure the copy buffer is empty rather than holding
    // an earlier part.
    clipPart.reset();
    FZPart* part = GetPart(index);
    if (!part) return -3;
    std::unique_ptr<FZPart> copy(NewObject<FZPart>());
    if (!copy) return -2;
    const int copied = copy->Copy(*part);
    if (copied != 0) return copied;
    clipPart = std::move(copy);
    return 0;
}

int FZScene::CopySelectedToClip()
{
    if (selectedIndex < 0) return -1;
    return CopyPartToClip(selectedIndex);
}

int FZScene::PasteClipToPart(int index)
{
    if (!clipPart) return -11;
    FZPart* part = GetPart(index);
    if (!part) return -3;
    const int rc = part->Copy(*clipPart);
    if (rc != 0) return rc;
    // The part's content has been replaced, so it takes a new id and is no longer found under its
    // former one. The id is spent only after the copy succeeded.
    part->SetId(nextPartId++);
    return 0;
}

int FZScene::PasteClipToSelected()
{
    if (selectedIndex < 0) return -1;
    return PasteClipToPart(selectedIndex);
}

// ---- queries

int FZScene::GetPartCount() const { return partList ? partList->count : 0; }

FZPart* FZScene::GetPart(int index) const { return partList ? partList->GetAt(index) : nullptr; }

int FZScene::FindPartById(int id) const
{
    if (!partList) return -1;
    for (int i = 0; i < partList->count; ++i)
        if (partList->items[i] && partList->items[i]->GetId() == id) return i;
    return -1;
}

void FZScene::SetSelectedIndex(int index)
{
    // Without a list the call is ignored. A negative index means no selection, which the two clip
    // methods for the selected part answer with -1.
    if (partList) selectedIndex = index;
}

FZPart* FZScene::GetSelectedPart() const { return GetPart(selectedIndex); }

namespace {

// The rate of the part at sheet point (x, y), 0 outside its canvas.
int RateAt(const FZPart& part, int x, int y)
{
    int lx, ly;
    if (part.SheetToLocal(x, y, lx, ly) != 0) return 0;
    uchar** rates = part.GetRateRows();
    return rates ? rates[ly][lx] : 0;
}

}  // namespace

int FZScene::HitTest(int x, int y, int max, int* indices) const
{
    if (!partList || !indices) return 0;
    int hits = 0;
    // Fills indices from the topmost part down and stops at max, which keeps the writes inside the
    // caller's array. Any rate above 0 counts as a hit, however faint.
    for (int i = partList->count - 1; i >= 0 && hits < max; --i) {
        const FZPart* part = partList->items[i];
        if (!part || !part->GetVisible()) continue;
        if (RateAt(*part, x, y) != 0) indices[hits++] = i;
    }
    return hits;
}

int FZScene::PickPart(int x, int y, int& index) const
{
    index = -1;
    if (!partList) return 0;
    // The hits of HitTest, topmost first; the first one covering the point at least a quarter
    // wins, so a faint part is passed over for a lower one that covers the point more.
    for (int i = partList->count - 1; i >= 0; --i) {
        const FZPart* part = partList->items[i];
        if (!part || !part->GetVisible()) continue;
        // 64 of 255 is just over a quarter. With a rate of 40 above a rate of 200 the lower part
        // is picked, although HitTest lists both.
        if (RateAt(*part, x, y) >= 64) {
            index = i;
            return 1;
        }
    }
    return 0;
}

int FZScene::PartsOverlap(int a, int b) const
{
    const FZPart* pa = GetPart(a);
    const FZPart* pb = GetPart(b);
    if (!pa || !pb) return 0;
    FRect ra, rb;
    pa->GetRect(ra);
    pb->GetRect(rb);
    FRect both = ra;
    // The rectangles include their last row and column, so top equal to bottom is still one row to
    // compare.
    if (!both.Intersect(rb) || both.top > both.bottom) return 0;
    uchar** ratesA = pa->GetRateRows();
    uchar** ratesB = pb->GetRateRows();
    if (!ratesA || !ratesB) return 0;
    for (int y = both.top; y <= both.bottom; ++y) {
        // The rate rows are indexed from each canvas's own corner, so sheet coordinates are
        // shifted separately for each part: with left edges at 10 and 25, sheet column 30 is
        // column 20 in one and 5 in the other.
        const uchar* rowA = ratesA[y - ra.top];
        const uchar* rowB = ratesB[y - rb.top];
        for (int x = both.left; x <= both.right; ++x)
            if (rowA[x - ra.left] && rowB[x - rb.left]) return 1;
    }
    return 0;
}

int FZScene::HasNoOpticalEffects() const
{
    if (!partList) return 0;
    for (int i = 0; i < partList->count; ++i) {
        const FZPart* part = partList->items[i];
        if (!part || part->GetVisible() != 1) continue;
        // Transparency alone does not count as an effect: at a refraction of exactly 1 light
        // passes through unbent. Any reflection does count.
        const FZAttributeEx& a = part->attribute;
        if ((a.transparency > 0.0f && a.refraction != 1.0f) || a.reflection > 0.0f) return 0;
    }
    return 1;
}

// ---- accessors

void FZScene::SetShadow(const FZShadowEx& value)
{
    // Compared before the assignment, after which the two would be equal. Softness decides how far
    // BuildShadowMap widens and blurs a part's map, so a change of it makes the existing maps out
    // of date.
    const bool softnessChanged = value.GetSoftness() != shadow.GetSoftness();
    shadow = value;
    if (!partList || !softnessChanged) return;
    for (int i = 0; i < partList->count; ++i)
        if (partList->items[i]) partList->items[i]->InvalidateShadowMap();
}

void FZScene::GetBackdropColor(float rgb[3]) const
{
    for (int i = 0; i < 3; ++i) rgb[i] = backdrop[i];
}

void FZScene::SetBackdropColor(const float rgb[3])
{
    for (int i = 0; i < 3; ++i) backdrop[i] = rgb[i];
}

// ---- band corners

void SegmentQuad(int bandWidth, int x0, int y0, int x1, int y1, float xs[4], float ys[4],
                 float us[4], float vs[4])
{
    // The half moves from a pixel's corner to its centre.
    const float X0 = static_cast<float>(x0) + 0.5f, Y0 = static_cast<float>(y0) + 0.5f;
    const float X1 = static_cast<float>(x1) + 0.5f, Y1 = static_cast<float>(y1) + 0.5f;
    const float dx = X1 - X0, dy = Y1 - Y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no direction to build a band across.
    const float r = length > 0.0f ? (static_cast<float>(bandWidth) * 0.5f) / length : 0.0f;
    // (-dy, dx) is perpendicular to the segment and as long as it, so scaling by r makes it half
    // the band's width. For width 4 from (0, 0) to (10, 0), r is 0.2 and the corners are (0.5,
    // 2.5), (0.5, -1.5), (10.5, -1.5) and (10.5, 2.5), in order around the outline.
    xs[0] = X0 - dy * r;
    ys[0] = Y0 + dx * r;
    xs[1] = X0 + dy * r;
    ys[1] = Y0 - dx * r;
    xs[2] = X1 + dy * r;
    ys[2] = Y1 - dx * r;
    xs[3] = X1 - dy * r;
    ys[3] = Y1 + dx * r;
    // u runs along the segment from its start to its end and v across the band, in the same corner
    // order as the points above.
    us[0] = 0.0f;
    us[1] = 0.0f;
    us[2] = 1.0f;
    us[3] = 1.0f;
    vs[0] = 0.0f;
    vs[1] = 1.0f;
    vs[2] = 1.0f;
    vs[3] = 0.0f;
}
