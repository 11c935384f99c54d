// Whether a part's record, once written, is read back: asked by a command before what it made is
// shown and recorded, so that nothing the program makes is left that cannot be saved or undone.
#pragma once

class FZPart;

// 0 when part's record is taken back wherever it is written: alone (a part file, a state of the
// undo journal) and in a document among any number of such parts. -10 when it is not: the part
// lies beyond what a record holds (FZPart::FitsRecord), or its record does not carry its own
// pixels, at least one byte after its position and size for every FZPart::kRecordPixelsPerByte
// of them, the free allowance of one record left aside, as a document's parts are weighed together
// against its bytes. Only a canvas wider than 12 x kRecordPixelsPerByte whose rows are nearly
// empty falls short (the union of two small parts far apart, say).
int RecordRefusal(const FZPart& part);
