// Paths of the build that the tests and the test tools reach when they run. Each program that uses
// some of them has them defined in a small source file the build writes for it
// (korvel_build_paths in the top CMakeLists.txt), not as compile definitions: those made every
// file of the program differ between two clones, so that a clean clone compiled every test anew
// instead of finding it in the compiler's cache.
#pragma once

// The program's folder: the program and every library it loads.
extern const char kProgramDir[];
// Document/manual.html in the source tree.
extern const char kManualSource[];
// The engine's test data (Engine/Tests/data).
extern const char kTestData[];
// Each dialog library's folder.
extern const char kShapeDeckDir[];
extern const char kTintDeckDir[];
extern const char kSheenDeckDir[];
extern const char kStageDeckDir[];
extern const char kRimDeckDir[];
extern const char kGlyphDeckDir[];
extern const char kSheetDeckDir[];
extern const char kPicDeckDir[];
// The second program that writes settings files beside the platform's tests.
extern const char kProfileWriter[];
// The stored pictures of the modeling remote's sample shot (Dll/ShapeDeck/Shot).
extern const char kShapeDeckShotData[];
