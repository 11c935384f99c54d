// Reading and writing documents and part files, and the scene records that documents and the undo
// journal store. A document is always read into a scene of its own first: a damaged or short file
// costs the user nothing of the open document.
#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "FAllocate.h"
#include "FAtomicFile.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZBackground.h"
#include "FZFileHeader.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZPartRecordWeight.h"
#include "FZScene.h"
#include "PictureLimits.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

// The least bytes a part record can take: the five header numbers of a part without rows, the base
// texture record and the flags, spare value and name length.
constexpr size_t kLeastPartRecord = 20 + 36 + 18;
// A part record's base height, position and size, read before its size is weighed.
constexpr size_t kPartPositionAndSize = 20;

// The pixels a document's parts may hold together when remaining bytes follow its part count: as
// many as those bytes justify by the part record's own rule, once for the whole document, so that
// a small file cannot declare huge parts by having each lean on the same bytes. Each part is held
// to a record's limit besides; the sum has no limit of its own, as the program makes as many
// parts as memory holds. An input of unknown size (SIZE_MAX) has no budget beyond the parts'.
long long DocumentPixelBudget(uint64_t remaining)
{
    const uint64_t perByte = static_cast<uint64_t>(FZPart::kRecordPixelsPerByte);
    if (remaining >= static_cast<uint64_t>(LLONG_MAX) / perByte) return LLONG_MAX;
    return std::max<long long>(FZPart::kFreeRecordPixels,
                               static_cast<long long>(remaining * perByte));
}

// A sheet is a picture: it is held to the picture's limit (a part is held to its record's).
bool SheetSizeFits(long long width, long long height)
{
    return width > 0 && height > 0 && IsPictureWithinLimits(width, height);
}

// Softness beyond this would overflow the shadow blur radius.
constexpr float kMaxSoftness = 1000.0f;

bool Finite(std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

bool Finite3(const float v[3]) { return Finite({v[0], v[1], v[2]}); }

bool MayHold(const FByteReader& in, unsigned long long bytes)
{
    return in.Remaining() == SIZE_MAX || bytes <= static_cast<unsigned long long>(in.Remaining());
}

// A light's position is used by point lights alone: another light's may hold anything a writer
// left in it, and is read as zero when it is no number.
bool CheckReadLight(FZLight& light)
{
    float position[3], color[3];
    light.GetPosition(position);
    light.GetColor(color);
    if (!Finite3(position)) {
        if (light.GetType() == FZLight::kPoint) return false;
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        light.SetPosition(origin);
    }
    return Finite({light.GetIntensity()}) && Finite3(color);
}

bool ShadowIsSound(const FZShadowEx& shadow)
{
    float color[3];
    shadow.GetColor(color);
    const float softness = shadow.GetSoftness();
    return Finite({shadow.GetDensity(), softness}) && Finite3(color) && softness >= 0.0f &&
           softness <= kMaxSoftness;
}

bool ViewpointIsSound(const FZViewpoint& viewpoint)
{
    float ex, ey, ez, tx, ty, tz;
    viewpoint.GetEye(ex, ey, ez);
    viewpoint.GetTarget(tx, ty, tz);
    return Finite({ex, ey, ez, tx, ty, tz});
}

bool BackgroundIsSound(const FZBackgroundEx& background)
{
    float cx, cy, cz, diameter, boundary, blend, scale, c1[3], c2[3];
    int axis, blur;
    background.GetDome(cx, cy, cz, diameter);
    background.GetGradation(axis, boundary, blend, c1, c2);
    background.GetImageParams(scale, blur);
    return Finite({background.GetDistance(), cx, cy, cz, diameter, boundary, blend, scale}) &&
           Finite3(c1) && Finite3(c2);
}

bool GlareIsSound(const FZGlare& glare)
{
    float color[3], rotation, cornerWidth;
    int type, size, corners;
    glare.GetColor(color);
    glare.GetShape(type, size, rotation, corners, cornerWidth);
    return Finite({glare.GetBrightness(), glare.GetSensitivity(), rotation, cornerWidth}) &&
           Finite3(color);
}

// The values that the background's setters keep in range are kept in range when read too.
void ClampBackground(FZBackgroundEx& background)
{
    float boundary, blend, scale, c1[3], c2[3];
    int axis, blur;
    background.GetGradation(axis, boundary, blend, c1, c2);
    background.SetGradation(axis, boundary, blend, c1, c2);
    background.GetImageParams(scale, blur);
    background.SetImageParams(scale, blur);
}

void ClampGlare(FZGlare& glare)
{
    float rotation, cornerWidth;
    int type, size, corners;
    glare.GetShape(type, size, rotation, corners, cornerWidth);
    glare.SetShape(type, size, rotation, corners, cornerWidth);
}

// Reads a whole light list into list (empty on entry).
int ReadLightList(FByteReader& in, FZLightList& list)
{
    int32_t count;
    if (in.ReadI32(count) != 0) return -6;
    if (count < 0) return -8;
    if (!MayHold(in, static_cast<unsigned long long>(count) * FZLight::kRecordSize)) return -6;
    if (count > FZScene::kMaxLightCount) return -10;
    if (list.Reserve(count) != 0) return -2;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<FZLight> light(NewObject<FZLight>());
        if (!light) return -2;
        if (light->Read(in) != 0) return -6;
        if (!CheckReadLight(*light)) return -8;
        const int rc = list.Add(light.release());
        if (rc != 0) return rc;
    }
    return 0;
}

int ReadShadowRecord(FByteReader& in, int version, FZShadowEx& out)
{
    if (version == 1) return in.Skip(16) == 0 ? 0 : -6;
    FZShadowEx read = out;
    if (read.Read(in, version) != 0) return -6;
    // Older documents kept the softness on a scale twice as wide.
    if (version <= 4) read.SetSoftness(read.GetSoftness() * 0.5f);
    if (!ShadowIsSound(read)) return -8;
    out = read;
    return 0;
}

int ReadBackgroundRecord(FByteReader& in, int version, FZBackgroundEx& out)
{
    FZBackgroundEx read;
    const int rc = read.Read(in, version);
    if (rc != 0) return rc;
    if (!BackgroundIsSound(read)) return -8;
    ClampBackground(read);
    out = std::move(read);
    return 0;
}

int ReadGlareRecord(FByteReader& in, int version, FZGlare& out)
{
    FZGlare read;
    const int rc = read.Read(in, version);
    if (rc != 0) return rc;
    if (!GlareIsSound(read)) return -8;
    ClampGlare(read);
    out = read;
    return 0;
}

// Looks over the count part records that in holds from where it stands, then goes back there:
// so that a document is refused before its first part is built when its parts together pass what
// its bytes justify (budget, the pixels of all of them; the bare rows of full-row records without
// columns, 12 bytes of the input each) or what the work memory holds (-2). 0, or the code that
// reading the parts would end with.
int WeighPartRecords(FByteReader& in, int version, int count, long long budget)
{
    const size_t start = in.Position();
    const uint64_t bytes = in.Remaining();
    long long pixels = 0;
    uint64_t memory = 0, bareRows = 0;
    for (int i = 0; i < count; ++i) {
        PartRecordShape shape;
        const int rc = ScanPartRecord(in, version, budget - pixels, false, shape);
        if (rc != 0) return rc;
        pixels += static_cast<long long>(shape.width) * shape.height;
        memory = AddBytes(memory, PartRecordBuildBytes(shape.width, shape.height));
        bareRows = AddBytes(bareRows, shape.bareRowBytes);
        if (bareRows > bytes) return -10;
    }
    if (!FitsWorkMemory(memory)) return -2;
    return in.ReturnTo(start);
}

template <typename Body>
int WriteToFile(FILE* file, Body body)
{
    if (!file) return -7;
    FByteWriter out(file);
    return body(out);
}

template <typename Body>
int ReadFromFile(FILE* file, Body body)
{
    if (!file) return -6;
    FByteReader in(file);
    return body(in);
}

}  // namespace

int FZScene::WriteDocument(FByteWriter& out) const
{
    if (!partList) return -11;
    // What ReadDocument refuses is not written: the sheet's size and every part's position and
    // size first; the rules that weigh pixels against the bytes that follow them once those bytes
    // are known (the caller then drops what was written).
    if (!SheetSizeFits(width, height)) return -10;
    long long pixels = 0;
    for (int i = 0; i < partList->count; ++i) {
        const FZPart& part = *partList->items[i];
        if (!part.FitsRecord()) return -10;
        pixels += static_cast<long long>(part.GetWidth()) * part.GetHeight();
    }
    int rc = FZFileHeader::Document().Write(out);
    if (rc != 0) return rc;
    out.WriteI32(width);
    out.WriteI32(height);
    out.WriteI32(partList->count);
    if (out.Status() != 0) return out.Status();
    const size_t partsStart = out.Position();
    std::vector<std::pair<uint64_t, size_t>> records;  // pixels, end of the position and size
    try {
        records.reserve(static_cast<size_t>(partList->count));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int i = 0; i < partList->count; ++i) {
        const FZPart& part = *partList->items[i];
        records.emplace_back(static_cast<uint64_t>(part.GetWidth()) * part.GetHeight(),
                             out.Position() + kPartPositionAndSize);
        rc = part.Write(out, FZFileHeader::kCurrentVersion);
        if (rc != 0) return rc;
    }
    if (lightList)
        rc = WriteLights(out);
    else
        rc = out.WriteI32(0);
    if (rc != 0) return rc;
    shadow.Write(out);
    viewpoint.Write(out);
    background.Write(out);
    for (float c : backdrop) out.WriteFloat(c);
    out.WriteFloat(sheetBaseZ);
    out.WriteFloat(partBaseZ);
    glare.Write(out);
    if (out.Status() != 0) return out.Status();
    const size_t end = out.Position();
    if (pixels > DocumentPixelBudget(end - partsStart)) return -10;
    for (const auto& [recordPixels, at] : records)
        if (!FZPart::RecordJustified(recordPixels, end - at)) return -10;
    return 0;
}

int FZScene::ReadDocument(FByteReader& in)
{
    int version = 0;
    int rc = FZFileHeader::Document().Read(in, version);
    if (rc != 0) return rc;
    int32_t sheetWidth, sheetHeight;
    if (in.ReadI32(sheetWidth) != 0 || in.ReadI32(sheetHeight) != 0) return -6;
    if (sheetWidth <= 0 || sheetHeight <= 0) return -6;
    if (!SheetSizeFits(sheetWidth, sheetHeight)) return -10;

    // The new scene starts with this scene's settings, which stay where the file holds none.
    FZScene loaded;
    loaded.shadow = shadow;
    if (version == 1) loaded.background = background;
    loaded.option = option;
    loaded.edgeLight = edgeLight;
    for (int i = 0; i < 3; ++i) loaded.backdrop[i] = backdrop[i];
    loaded.sheetBaseZ = sheetBaseZ;
    loaded.partBaseZ = partBaseZ;
    if (version < 9) loaded.glare = glare;
    rc = loaded.Create(sheetWidth, sheetHeight);
    if (rc != 0) return rc;

    int32_t partCount;
    if (in.ReadI32(partCount) != 0) return -6;
    if (partCount < 0) return -8;
    if (!MayHold(in, static_cast<unsigned long long>(partCount) * kLeastPartRecord)) return -6;
    const long long budget = DocumentPixelBudget(in.Remaining());
    // The parts are weighed together before the first is built (an input that cannot go back,
    // a pipe not buffered, has each part weighed as it comes).
    if (in.CanReturn()) {
        rc = WeighPartRecords(in, version, partCount, budget);
        if (rc != 0) return rc;
    }
    long long pixels = 0;
    for (int i = 0; i < partCount; ++i) {
        std::unique_ptr<FZPart> part(NewObject<FZPart>());
        if (!part) return -2;
        // The part is refused before its rows are allocated when it would pass the budget.
        rc = part->Read(in, version, budget - pixels);
        if (rc != 0) return rc;
        pixels += static_cast<long long>(part->GetWidth()) * part->GetHeight();
        // The part is adopted rather than copied; room is made first so that nothing is lost.
        FZPartList& list = *loaded.partList;
        if (list.count >= list.capacity && list.Reserve(1) != 0) return -2;
        part->SetId(loaded.nextPartId++);
        rc = list.InsertAfter(part.release(), list.count - 1);
        if (rc != 0) return rc;
    }

    rc = ReadLightList(in, *loaded.lightList);
    if (rc != 0) return rc;
    rc = ReadShadowRecord(in, version, loaded.shadow);
    if (rc != 0) return rc;
    if (loaded.shadow.GetSoftness() != shadow.GetSoftness())
        for (int i = 0; i < loaded.partList->count; ++i) loaded.partList->items[i]->InvalidateShadowMap();
    FZViewpoint view;
    if (view.Read(in) != 0) return -6;
    if (!ViewpointIsSound(view)) return -8;
    loaded.viewpoint = view;
    if (version == 1) {
        FZBackground old;  // the first version's background has no counterpart any more
        if (old.Read(in) != 0) return -6;
    } else {
        rc = ReadBackgroundRecord(in, version, loaded.background);
        if (rc != 0) return rc;
    }
    if (version > 2) {
        float rgb[3];
        for (float& c : rgb)
            if (in.ReadFloat(c) != 0) return -6;
        if (!Finite3(rgb)) return -8;
        for (int i = 0; i < 3; ++i) loaded.backdrop[i] = rgb[i];
    }
    if (version >= 5) {
        float sheetZ, partZ;
        if (in.ReadFloat(sheetZ) != 0 || in.ReadFloat(partZ) != 0) return -6;
        if (!Finite({sheetZ, partZ})) return -8;
        loaded.sheetBaseZ = sheetZ;
        loaded.partBaseZ = partZ;
    }
    if (version >= 9) {
        rc = ReadGlareRecord(in, version, loaded.glare);
        if (rc != 0) return rc;
    }

    // Everything was read: the new content replaces the old.
    Free();
    width = loaded.width;
    height = loaded.height;
    partList = std::move(loaded.partList);
    lightList = std::move(loaded.lightList);
    nextPartId = loaded.nextPartId;
    shadow = loaded.shadow;
    viewpoint = loaded.viewpoint;
    background = std::move(loaded.background);
    for (int i = 0; i < 3; ++i) backdrop[i] = loaded.backdrop[i];
    sheetBaseZ = loaded.sheetBaseZ;
    partBaseZ = loaded.partBaseZ;
    glare = loaded.glare;
    return 0;
}

int FZScene::Save(const char* path) const
{
    if (!partList) return -11;
    FAtomicFile file;
    if (file.Open(path) != 0) return -5;
    FByteWriter out(file.GetFile());
    int rc = WriteDocument(out);
    if (rc == 0) rc = out.Status();
    if (rc != 0) {
        file.Abort();
        return rc;
    }
    // A document is written whole once begun: it replaces the old file even when a stop came.
    return file.CommitWhole();
}

int FZScene::Load(const char* path)
{
    if (!path || !*path) return -5;
    FILE* file = std::fopen(path, "rb");
    if (!file) return -5;
    int rc;
    {
        std::vector<uint8_t> buffered;
        FByteReader in(file);
        rc = in.BufferUnknownSize(buffered, kMaxStreamBytes);
        if (rc == 0) rc = ReadDocument(in);
    }
    std::fclose(file);
    return rc;
}

int FZScene::ExportPart(int index, const char* path) const
{
    const FZPart* part = GetPart(index);
    if (!part) return -11;
    return SavePartFile(path, *part);
}

int FZScene::ImportPart(const char* path)
{
    if (!partList) return -11;
    FZPart part;
    int rc = LoadPartFile(path, part);
    if (rc != 0) return rc;
    part.SetPos(0, height - part.GetHeight());
    // Taken over, not copied: a copy of a large part would take as much memory again.
    rc = AppendPart(std::move(part));
    return rc < 0 ? rc : 0;
}

int FZScene::WriteLights(FByteWriter& out) const
{
    if (!lightList) return 0;
    out.WriteI32(lightList->count);
    for (int i = 0; i < lightList->count; ++i) lightList->items[i]->Write(out);
    return out.Status();
}

int FZScene::ReadLights(FByteReader& in)
{
    if (!lightList) return 0;
    std::unique_ptr<FZLightList> read(new (std::nothrow) FZLightList);
    if (!read) return -2;
    const int rc = ReadLightList(in, *read);
    if (rc != 0) return rc;
    lightList = std::move(read);
    return 0;
}

int FZScene::WriteShadow(FByteWriter& out) const { return shadow.Write(out); }

int FZScene::ReadShadow(FByteReader& in, int version)
{
    FZShadowEx read = shadow;
    const int rc = ReadShadowRecord(in, version, read);
    if (rc != 0) return rc;
    if (version != 1) SetShadow(read);
    return 0;
}

int FZScene::WriteBackground(FByteWriter& out) const { return background.Write(out); }

int FZScene::ReadBackground(FByteReader& in, int version)
{
    return ReadBackgroundRecord(in, version, background);
}

int FZScene::WriteGlare(FByteWriter& out) const { return glare.Write(out); }

int FZScene::ReadGlare(FByteReader& in, int version) { return ReadGlareRecord(in, version, glare); }

int FZScene::WriteLights(FILE* file) const
{
    return WriteToFile(file, [this](FByteWriter& out) { return WriteLights(out); });
}

int FZScene::ReadLights(FILE* file)
{
    return ReadFromFile(file, [this](FByteReader& in) { return ReadLights(in); });
}

int FZScene::WriteShadow(FILE* file) const
{
    return WriteToFile(file, [this](FByteWriter& out) { return WriteShadow(out); });
}

int FZScene::ReadShadow(FILE* file, int version)
{
    return ReadFromFile(file, [this, version](FByteReader& in) { return ReadShadow(in, version); });
}

int FZScene::WriteBackground(FILE* file) const
{
    return WriteToFile(file, [this](FByteWriter& out) { return WriteBackground(out); });
}

int FZScene::ReadBackground(FILE* file, int version)
{
    return ReadFromFile(file,
                        [this, version](FByteReader& in) { return ReadBackground(in, version); });
}

int FZScene::WriteGlare(FILE* file) const
{
    return WriteToFile(file, [this](FByteWriter& out) { return WriteGlare(out); });
}

int FZScene::ReadGlare(FILE* file, int version)
{
    return ReadFromFile(file, [this, version](FByteReader& in) { return ReadGlare(in, version); });
}
