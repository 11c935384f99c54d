// Feeds arbitrary bytes to the part file reader, and the same bytes to the part record and the
// row-section readers with the version taken from the first byte. What reads must write and read
// back to the same bytes; what fails must leave the part as it was. A part file's part is one the
// program keeps (RecordRefusal), and a look over a record agrees with reading it: the same code,
// the same size, the same bytes stepped over, and what it tells of the part is what RecordRefusal
// says of it. The checks that go over every pixel are made on parts of up to kFuzzCheckedPixels
// (FuzzSetUp.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FByteReader.h"
#include "FByteWriter.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZPartRecordWeight.h"
#include "FuzzSetUp.h"

namespace {

std::vector<uint8_t> Record(const FZPart& part)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    if (part.Write(out, 10) != 0) std::abort();
    return b;
}

bool Checked(const FZPart& part)
{
    return FuzzChecksPixels(static_cast<int64_t>(part.GetWidth()) * part.GetHeight());
}

bool Allowed(int rc) { return rc == 0 || rc == -2 || rc == -6 || rc == -8 || rc == -9 || rc == -10; }

void CheckRoundTrip(const FZPart& part)
{
    const std::vector<uint8_t> written = Record(part);
    FZPart again;
    FByteReader back(written);
    if (again.Read(back, 10) != 0 || back.Remaining() != 0) std::abort();
    if (Record(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        // Let go before the record below is read, so that the two never hold the budget twice.
        FZPart part;
        if (part.Create(1, 2, 3, 2, 4.0f) != 0) std::abort();
        part.GetRateRows()[1][1] = 7;
        part.SetName("kept");
        const std::vector<uint8_t> before = Record(part);

        FByteReader file(data, size);
        const int rc = ReadPartFile(file, part);
        if (!Allowed(rc)) std::abort();
        if (rc == 0) {
            if (Checked(part)) {
                if (RecordRefusal(part) != 0) std::abort();
                CheckRoundTrip(part);
            }
        } else if (Record(part) != before) {
            std::abort();
        }
    }

    if (size == 0) return 0;
    const int version = data[0] % 12;  // 0 and 11 are refused
    FZPart record;
    if (record.Create(0, 0, 2, 2, 0.0f) != 0) std::abort();
    const std::vector<uint8_t> recordBefore = Record(record);
    FByteReader in(data + 1, size - 1);
    const int rc = record.Read(in, version);
    if (!Allowed(rc)) std::abort();
    if (rc == 0) {
        if (Checked(record)) CheckRoundTrip(record);
    } else if (Record(record) != recordBefore) {
        std::abort();
    }
    FByteReader look(data + 1, size - 1);
    PartRecordShape shape;
    const int looked = ScanPartRecord(look, version, FZPart::kMaxRecordPixels, true, shape);
    // A read refused for its memory stops where the look goes on.
    if (rc != -2 && looked != rc) std::abort();
    if (rc == 0 && (shape.width != record.GetWidth() || shape.height != record.GetHeight() ||
                    look.Position() != in.Position() ||
                    (Checked(record) && shape.refusal != RecordRefusal(record))))
        std::abort();

    // The sections alone, into a canvas of a size the first byte picks.
    FZPart canvas;
    if (canvas.Create(0, 0, 1 + data[0] % 7, 1 + (data[0] >> 4) % 5, 0.0f) != 0) std::abort();
    const std::vector<uint8_t> canvasBefore = Record(canvas);
    FByteReader a(data + 1, size - 1), b(data + 1, size - 1), c(data + 1, size - 1);
    const int ra = canvas.ReadRateSpans(a), rb = canvas.ReadZSpans(b), rcol = canvas.ReadColorSpans(c);
    if (!Allowed(ra) || !Allowed(rb) || !Allowed(rcol)) std::abort();
    if (ra != 0 && rb != 0 && rcol != 0 && Record(canvas) != canvasBefore) std::abort();
    return 0;
}
