// Whether a part's record, once written, is read back: asked by a command before what it made is
// shown and recorded, so that nothing the program makes is left that cannot be saved or undone.
// And what a record will cost before it is built: its readers look a record over first (its size,
// its byte counts and, for a part that is to join the document, the pixels it carries) and weigh
// it before anything is allocated.
#pragma once

#include <cstdint>

class FByteReader;
class FZPart;

// 0 when part's record is taken back wherever it is written: alone (a part file, a state of the
// undo journal) and in a document among any number of such parts. -10 when it is not: the part
// lies beyond what a record holds (FZPart::FitsRecord), or its record does not carry its own
// pixels, at least one byte after its position and size for every FZPart::kRecordPixelsPerByte
// of them, the free allowance of one record left aside, as a document's parts are weighed together
// against its bytes. Only a canvas wider than 12 x kRecordPixelsPerByte whose rows are nearly
// empty falls short (the union of two small parts far apart, say). The rows are looked at a
// counted band at a time (WorkCount.h), so that the check of a large part keeps the windows live:
// kWorkBoundCode when the count stopped it, nothing decided.
int RecordRefusal(const FZPart& part);

// The bytes that reading a record of a width x height part builds: its coverage, heights, normals
// and colours, one byte, four, six and three a pixel, with their tables of rows. What a reader
// weighs against the work memory's budget (WorkMemory.h) before it builds the part.
uint64_t PartRecordBuildBytes(int width, int height);

// What a look over a part record tells before anything of it is built.
struct PartRecordShape {
    int width = 0;
    int height = 0;
    // The bytes the record's rows take in the input when they hold nothing: the rows of a
    // full-row record without columns are stored as nothing at all, yet a part's tables hold
    // each of them; a reader of several records weighs these together against its bytes.
    uint64_t bareRowBytes = 0;
    // With the content weighed: RecordRefusal's answer for the part the record holds, as read
    // (0 or -10).
    int refusal = 0;
};

// Reads a part record of the given format version from in and steps over it, allocating nothing
// that grows with the record: its position and size checked as FZPart::Read checks them (with
// pixelBudget as its budget), its spans, texture record, flags and name length. With
// weighContent, the values of its rows and its name are looked at too, so that shape.refusal is
// what RecordRefusal would answer of the part once read. Counted as it goes (WorkCount.h). 0, or
// the code FZPart::Read would give for the same bytes (-6, -8, -9, -10), or kWorkBoundCode when
// the count stopped it; where in stands afterwards is then unknown.
int ScanPartRecord(FByteReader& in, int version, int64_t pixelBudget, bool weighContent,
                   PartRecordShape& shape);
