// CKorvelView: the program's working object. It owns the document (the engine scene, its path, the
// modified flag and the undo journal), the copy buffers, the selection and the mouse state, and
// shows the rendered picture on a grey hatch with zoom and scrolling. Its sources are split by
// concern: display and status (CKorvelView.cpp), start-up, reset and closing
// (KorvelViewStartup.cpp), document and picture files (KorvelViewFile.cpp), undo and redo
// (KorvelViewUndo.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CScrollView.h"
#include "FDisplayMapping.h"
#include "FPartHolder.h"
#include "FRect.h"
#include "FStopwatch.h"

class CDlgCombineParts;
class CKorvelDoc;
class DlgPartSaveImage2;
class FDib;
class FPartSelection;
class FPolyline;
class FSheetWork;
class FUndoList;
class FZAttributeEx;
class FZPart;
class FZScene;
class KeptPicture;

// The first initial update of the process does the start-up work; a harness that starts the
// program again in one process lets the next one do it too.
void ResetFirstUpdateForTesting();

class CKorvelView : public CScrollView {
    DECLARE_DYNCREATE(CKorvelView)

public:
    CKorvelView();
    ~CKorvelView() override;

    // ---- display (CKorvelView.cpp)
    void OnDraw(CDC* dc) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Copies sheet rectangle r of the last rendering to the window, then the outlines.
    void RepaintRect(const FRect& r);
    void RepaintAll();
    // Paints the client pixels that show sheet rectangle r (and where an outline of r lies) as a
    // paint of the whole window paints them, and takes every outline shown away: afterwards the
    // window holds no outline at all.
    void RepaintRectWithoutOverlays(const FRect& r);
    // The grey hatch around the sheet over client rectangle area.
    static void PaintHatch(CDC* dc, const RECT& area);
    // Client rectangle area as a paint of the whole window leaves it before the outlines: the
    // hatch, and over it the pixels of the last rendering that show there. Each client pixel
    // shows the sheet pixel under its centre, so a part of the window painted alone is the same
    // part of the window painted whole, at any zoom and scroll position. dc maps 1:1.
    void PaintWindowArea(CDC* dc, RECT area);
    void RepaintPart(int i);
    // The outline of part i's Z image, inverted: drawn twice it leaves the window as it was.
    void DrawPartOutline(int i);
    // An inverted mark on the window, as client pixels: a straight line from a to b (b not drawn),
    // or the outline of the rectangle with corners a (top left) and b (bottom right, inclusive).
    struct ShownMark {
        bool line;
        POINT a, b;
        bool operator==(const ShownMark& o) const
        {
            return line == o.line && a.x == o.a.x && a.y == o.a.y && b.x == o.b.x && b.y == o.b.y;
        }
    };
    // The marks inverted on the window now (part outlines, the drag outline, the rubber line);
    // one drawn twice at the same place is gone. A repaint clears them all away before it draws
    // the marks that belong, so that no mark stays where its part or the pointer no longer is.
    std::vector<ShownMark> shownMarks;
    // Inverts a line from a to b, or the outline of the rectangle with corners a and b, through
    // mapping, and notes it shown; where the same mark shows it is taken away instead.
    void InvertMark(const FDisplayMapping& mapping, bool line, POINT a, POINT b);
    void DrawInvertedLine(const FDisplayMapping& mapping, POINT a, POINT b);
    // Client pixel -> sheet point (y upwards).
    POINT WindowToSheet(POINT p) const;
    // While a long command works (FBusyWork), the window is painted from what it showed when the
    // work began, the selection's outline included, moved with the scroll position: never from
    // the scene the work is changing. The first paint keeps the window's pixels; a window that was
    // painted so meanwhile is painted again from the scene once the work has ended.
    void BeginBusyPicture();
    void EndBusyPicture();
    bool PaintsFromBusyPicture() const { return busyPainting; }
    void PaintBusyPicture(CDC* dc, const RECT& client);

    // Rendering routines: each does nothing without a scene and shows a failing engine code.
    void ShadeAllParts();
    void ShadePart(int i);
    void CompositeRect(const FRect& r);
    void CompositeAll();
    void CompositePart(int i);
    void PrepareAllParts();

    // Status texts go to the main frame; Finish adds the stopwatch's seconds. A timed status
    // stays open from its start until Finish (the texts shown meanwhile tell of its progress).
    void ShowStatus(const char* text);
    void StartTimedStatus(const char* text);
    void Finish(const char* text);
    // Ends an open timed status with "処理終了。" and the time, or, when the user stopped the
    // command's work meanwhile, with kStoppedStatus and the time, or, when the command ended
    // failing or refused (NoteWorkFailed), with the words of its failure and the time.
    void FinishIfOpen();
    // What the status line says of a command whose work the user stopped.
    static constexpr char kStoppedStatus[] = "中止しました。";
    // The frame of long work notes that the user stopped it (FBusyWork); a timed status's start
    // forgets it.
    void NoteWorkStopped(bool stopped) { workStopped = stopped; }
    bool WorkWasStopped() const { return workStopped; }
    // A command that ends failing or refused notes what its box told (its first sentence is
    // kept; empty: nothing), so that its timed status does not end as if it had been done; a
    // timed status's start forgets it.
    void NoteWorkFailed(const std::string& told);
    // A command's timed status, ended as the command returns unless it said how it ended: a
    // command that stops early (an error box, a refusal, nothing to do) leaves no "処理中..."
    // standing.
    class TimedStatus {
    public:
        TimedStatus(CKorvelView& view, const char* text) : view(view)
        {
            view.StartTimedStatus(text);
        }
        ~TimedStatus() { view.FinishIfOpen(); }
        TimedStatus(const TimedStatus&) = delete;
        TimedStatus& operator=(const TimedStatus&) = delete;

    private:
        CKorvelView& view;
    };
    // Every box of the view, the engine's error messages included: the stopwatch stands still
    // while a box waits for the user, so a processing time never counts the time it stood open.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK) override;

    // The document's path (null: none); setting one also titles the main window with it.
    void SetPath(const char* p);
    const char* GetPath() const { return path.get(); }
    void UpdateScrollSizes();
    // The display mapping's viewport origin at minus the scroll position, wherever that went.
    void FollowScrollPosition();
    void SetZoomExtents(int width, int height);
    // After the sheet changed its size: the mapping spans the new sheet at the zoom it had, and
    // the scroll range follows; nothing when the mapping spans the sheet already.
    void FollowSheetSize();

    // ---- start-up, reset, closing (KorvelViewStartup.cpp)
    void OnInitialUpdate() override;
    // The size rule of every sheet the view makes: 0, or -4 when a side is outside 1..32768 or
    // the sheet holds more than 2^26 pixels.
    static int CheckSheetSize(int width, int height);
    // Builds a blank sheet beside the current scene and puts it in place only when it was made:
    // 0, or the engine code (shown) with the document as it was.
    int MakeBlankSheet(int width, int height, const float rgb[3]);
    // The scene of a blank sheet, made apart from the current one: 0, or the engine code (not
    // shown; next then holds nothing to use).
    static int MakeBlankScene(int width, int height, const float rgb[3],
                              std::unique_ptr<FZScene>& next);
    // A new document state around the current scene: selection, path, flag, remotes, zoom 1 and
    // a fresh journal.
    void ResetDocument(const char* p);
    // The same with a journal started beforehand (StartJournalAside) and what its start
    // answered: a start that failed is shown once, as RestartJournal shows it.
    void ResetDocumentWith(const char* p, std::unique_ptr<FUndoList> started, int startCode);
    // All of ResetDocument but the journal.
    void ResetDocumentState(const char* p);
    // Starts the journal of a scene about to replace the current one, beside the open
    // document's journal (which stays as it is until the new document is in place): the start's
    // code (kWorkBoundCode when its writing was stopped); started holds the journal, or nothing
    // when it could not be had.
    static int StartJournalAside(FZScene& next, std::unique_ptr<FUndoList>& started);
    void HandSceneToRemotes();
    void ReplaceJournal();
    // Records the document's state as the journal's starting group; a failure is shown once.
    void RestartJournal();
    void PlaceMainWindow();
    void WriteSettings();
    // The program is ending and the view has agreed (WM_CAN_CLOSE): the document, its journal
    // and the part copy go now, in turns under the busy frame, before the window does.
    void LetDocumentGo();
    // Shows a box when the journal's records do not hold together.
    void CheckJournal();
    std::string SettingsPath() const;

    // ---- files (KorvelViewFile.cpp)
    // Asks whether to save a modified document. true: go on (No, or Yes and saved); false: the
    // asking command stops (Cancel, or Yes and the save was cancelled or failed).
    bool QuerySave(bool withCancel);
    // 0 opened; 1 cancelled; a negative code when nothing was opened.
    int OpenDocument(const char* p);
    // 0 saved; 1 cancelled; a negative code (shown) when the save failed.
    int SaveDocument(const char* p);
    // Puts a new scene in place of the current one and hands back the one it replaces; the
    // selection never refers to a deleted scene.
    std::unique_ptr<FZScene> ReplaceScene(std::unique_ptr<FZScene> next);
    // Prepares, shades and renders a scene about to replace the current one inside work's frame;
    // false once one of the steps failed.
    static bool ShowNextSceneIn(FSheetWork& work, FZScene& next);
    // ShowNextSceneIn, then the new journal started aside (StartJournalAside) and the work's last
    // look at the user: true when next may replace the open document (started and startCode
    // then hold its journal); false when a step failed or the user stopped the work, the open
    // document, its journal included, untouched.
    static bool ReadyNextDocument(FSheetWork& work, FZScene& next,
                                  std::unique_ptr<FUndoList>& started, int& startCode);
    // Puts a document made ready by ReadyNextDocument in work's frame in place of the open one
    // (p: its path). The open document's scene and journal are let go in the frame, which goes
    // on as work that cannot stop, and the frame ends before the new journal's failure, if any,
    // is shown.
    void PutNextDocument(FSheetWork& work, std::unique_ptr<FZScene> next, const char* p,
                         std::unique_ptr<FUndoList> started, int startCode);
    static int WriteDxf(const char* fileName, int count, FPolyline* lines);
    // Renders the whole sheet for an export in work's frame (one that the user can stop but no
    // bound refuses) and shows it: false when it stopped or failed.
    bool RenderForExport(FSheetWork& work);
    // The end of an export's frame with the code of its writing: a stop (or a step that failed
    // in the frame) is reported by work (nothing for a stop), a failure to write after the
    // frame has ended. The code, kWorkBoundCode for a stop.
    int EndExport(FSheetWork& work, int code);

    // ---- undo and redo (KorvelViewUndo.cpp)
    // The bodies of the two edit commands: one journal group back or forward, the selection the
    // group names, the whole sheet composited, the selected part's texture to the remote.
    void UndoDocument();
    void RedoDocument();
    // The selected part's texture and colour bind handed to the texture remote.
    void HandSelectedTextureToRemote();

    // ---- remote requests (KorvelViewRequests.cpp) and combining parts (KorvelViewCombine.cpp)
    // The remotes' requests; each answers 0 when refused at entry, else 1.
    LRESULT OnModelingRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnColoringRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnTextureChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnSceneRequest(WPARAM wParam, LPARAM lParam);
    // A request handler of the modeling or colouring remote, named by its key.
    using RequestHandler = void (CKorvelView::*)();
    struct RequestKey {
        const char* key;
        RequestHandler handler;
    };
    // Closes the journal's open group; a recording that failed is shown once and the journal
    // starts again from the document as it is, so no undo crosses an incomplete group.
    void EndRecording();
    // A journal write that failed: memory is the engine's message, anything else says that the
    // undo record, not the document, could not be written. A failure that goes on (the journal
    // has not started whole since the last box) is not shown again.
    void ShowJournalFailure(int code);
    // The combine window's start (1) and cancel (0) requests; always 0.
    LRESULT OnCombinePartsMessage(WPARAM wParam, LPARAM lParam);
    void OnCombineParts();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    // A press while picking parts to combine: Ctrl picks the part just below the topmost.
    void PickCombinePart(POINT client, bool below);
    // Combines the two picked parts into a new part above all others.
    void CombinePickedParts(int method, int passes, int removeSources);
    // Ends picking without combining (the document's parts changed under the picks).
    void StopCombinePicking();
    void CreateCombineDialog();
    // Puts the combine window, about to open, beside the main window where the screen has room, as
    // a remote opens, else over the main window below its bars and, as far as it can, clear of the
    // parts' area; where the user has moved it since, it stays.
    void PlaceCombineDialog();
    // The screen rectangle of the view in which its parts show (of the sheet when it has none);
    // false when none of it is in view.
    bool PartsAreaOnScreen(RECT* area) const;
    std::unique_ptr<CDlgCombineParts> combineDialog;
    // Where the combine window was last put (its outer frame), once it was.
    RECT combinePlace{0, 0, 0, 0};
    bool combinePlaced = false;
    // The ids of the picked parts, which tell whether the picks still name the parts picked.
    int firstPickId = -1;
    int secondPickId = -1;
    // ---- view and scene commands, sheet size and part pictures (KorvelViewCommands.cpp,
    // KorvelViewSheet.cpp)
    bool HasSelectedPart() const;
    // Makes the sheet w x h with its lower-left corner at sheet point (l, b): every part moves by
    // (-l, -b) and the base sheet covers the new sheet exactly. Nothing changes when w or h is 0 or
    // less; a refused size or base-sheet canvas is shown and changes nothing (its code returned).
    int ResizeSheet(int l, int b, int w, int h);
    static unsigned int GetResizeMargin();
    static void SetResizeMargin(unsigned int m);
    std::unique_ptr<DlgPartSaveImage2> partImageDialog;

    // ---- modeling requests (KorvelViewModeling.cpp, KorvelViewModelingCanvas.cpp): one handler
    // per key of the modeling remote, each reshaping the selected part through the request frame
    // and recording one group.
    void FlattenPart();
    void ReversePartX();
    void ReversePartY();
    void ReversePartZ();
    // mode 0 mirrors left-right, 1 top-bottom, 2 negates the heights.
    void ReversePart(int mode);
    void SmoothPartZ();
    void InflatePart();
    void SlopePart();
    void GrowMetaballs();
    void TwistPart();
    void PutPartOn();
    void RoughenPartSurface();
    void PunchPartHoles();
    void SlidePartSand();
    void BlurPartOutline();
    void SmoothPartOutline();
    void FattenPartOutline();
    void ThinPartOutline();
    void JagPartOutline();
    void RoundPartOutline();
    void ExtractPartOutline();
    void CutPart();
    void DrawPartHairlines();
    void BendPart();
    void ProjectPart();
    void BlurPartMotion();
    void GrowSphereBlocks();
    void MapColorToZ();
    void MapColorToRate();
    void TransformPart();
    void GrowBars();
    void PutPartInPerspective();
    void PavePart();
    void EmbossPart();
    void FramePart3D();
    void NetPart();
    void PolygonizePart();
    // The perspective limit: a result box larger than 16 times the canvas is refused.
    static bool PerspectiveAreaFits(const FRect& box, int width, int height);
    // ---- colouring requests (KorvelViewColoring.cpp): one handler per key of the colouring
    // remote. Each but the single colour recolours the selected part, switches it to its own
    // colours and records the colours and the bind as one group; an error that ends a request
    // leaves the part's colours as they were.
    void UsePartUniformColor();
    void BlurPartColors();
    void InvertPartColors();
    void EdgePartColors();
    void GradatePart();
    void TilePart();
    void StripePart();
    void PatternPartDensity();
    void MapImageOntoPart();
    // The blur, the inversion and the edge picture as operations of their own, with the same steps
    // as the remote's keys; no command reaches them.
    void BlurSelectedPartColors();
    void ReverseSelectedPartColors();
    void DrawSelectedPartColorEdges();
    // ---- part commands (KorvelViewParts.cpp), mouse and keys (KorvelViewMouse.cpp)
    // The selected index for a command on the selected part, or -1: nothing happens without a
    // selection record's scene; without a selected part a box without owner says so.
    int SelectedForCommand() const;
    // Converts picture to 24 bits and appends it as a part with its top row at the sheet's top:
    // the new index, or a negative code (a failed conversion is shown).
    int AddPictureAsPart(FDib& picture);
    // The end of every new-part command: prepare, shade, show, select, modified, one group with the
    // part's snapshot and the selection (and the clipped base sheet's shape and colours). Under
    // work's busy frame: when it is stopped or refused on the way, the new part is taken out again,
    // the base sheet (when clippedBase and baseBefore holds it as it was) put back, nothing
    // recorded, the box shown, and false.
    bool FinishNewPart(FSheetWork& work, int index, bool clippedBase, FZPart* baseBefore);
    // Shows a change of part index under work's busy frame: prepared (when asked), shaded and the
    // union of before and its update rectangle composited. false: the work was stopped, refused or
    // failed, and the frame has ended (work.End) so that the caller can put the part back and shade
    // it again before work.Report.
    bool ShowPartChange(FSheetWork& work, int index, const FRect& before, bool prepare);
    // The new part from a BMP file or the clipboard.
    void NewPartFromPicture(bool fromClipboard);
    // Sets the selected part's colour bind (0 single colour, 1 its own colours) as one change.
    void SetPartColorBind(int bind);
    // The copy buffers filled from the selected part: 0, or the code shown.
    int CopyPartToBuffer();
    int CopyTextureToBuffer();
    // One of the three texture pastes, by command id.
    void PasteTexture(UINT id);
    // One of the four restacking commands, by command id.
    void RestackPart(UINT id);
    // Moves part i by (dx, dy) sheet pixels as one change ("ﾊﾟｰﾂを移動しました。").
    void MovePartBy(int i, int dx, int dy);
    // Sheet point (y upwards) and sheet rectangle to client pixels.
    POINT SheetToWindow(POINT sheet) const;
    RECT SheetRectToWindow(const FRect& r) const;
    // What lies under client point p, in the status bar.
    void ProbeAt(POINT client);
    // The context menu of part i at client point p; runs the command picked.
    void ShowPartMenu(int i, POINT client);
    void DrawDragOutline(const RECT& r);
    // The marks of a drag in progress: the dragged part's outline where the pointer took it and
    // the rubber line from the press point to the last point. Every repaint during a drag draws
    // them again, so that the next mouse move finds them where it erases them.
    void DrawDragMarks();
    void OnPartNewText();
    void OnPartNewFrame();
    void OnPartNewFromImage();
    void OnPartNewFromClipboard();
    void OnPartOpen();
    void OnPartSaveAs();
    void OnPartCopy();
    void OnPartPaste();
    void OnAttributeCopy();
    void OnAttributePaste();
    void OnAttributePasteNoColor();
    void OnColorPaste();
    void OnSelectUpper();
    void OnSelectLower();
    void OnPartDelete();
    void OnPartTop();
    void OnPartUp();
    void OnPartDown();
    void OnPartBottom();
    void OnPartUnblur();
    void OnPartSingleColor();
    void OnPartCastShadow();
    void OnCentering();
    void OnPasteRendering();
    void OnMouseMove(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnUpdatePartPaste(CCmdUI* cmdUI);
    void OnUpdateTexturePaste(CCmdUI* cmdUI);
    void OnUpdateSelectUpper(CCmdUI* cmdUI);
    void OnUpdateSelectLower(CCmdUI* cmdUI);
    void OnUpdateCentering(CCmdUI* cmdUI);
    void OnUpdatePartDelete(CCmdUI* cmdUI);
    void OnUpdatePartForward(CCmdUI* cmdUI);
    void OnUpdatePartBackward(CCmdUI* cmdUI);
    void OnUpdatePartSingleColor(CCmdUI* cmdUI);
    void OnUpdatePartCastShadow(CCmdUI* cmdUI);

    // ---- state (initial values as the constructor sets them)
    std::unique_ptr<FUndoList> journal;
    // 1 while the journal holds no starting group because its last start could not be written:
    // an undo then has nothing to go back to for that reason, not for want of edits.
    int journalStartFailed = 0;
    // 1 from a journal failure's box until the journal next starts whole.
    int journalFailureShown = 0;
    int modified = 0;
    std::unique_ptr<char[]> path;
    std::unique_ptr<FZScene> scene;
    int newSheetWidth = 720;
    int newSheetHeight = 480;
    float newSheetColor[3] = {1.0f, 1.0f, 1.0f};
    FPartHolder partCopy;
    std::unique_ptr<FZAttributeEx> textureCopy;
    FDisplayMapping display;
    FDisplayMapping dragMapping;
    FStopwatch stopwatch;
    bool timedStatusOpen = false;
    // The user stopped the work of the command whose status is open.
    bool workStopped = false;
    std::string workFailure;
    // Boxes of the view open now (a box's own event loop may show another).
    int openBoxes = 0;
    std::unique_ptr<FPartSelection> selection;
    int showFrame = 1;
    int mouseMode = 0;
    int buttonDown = 0;
    POINT pressPoint{0, 0}, lastPoint{0, 0}, releasePoint{0, 0};
    RECT dragStartOutline{0, 0, 0, 0}, dragOutline{0, 0, 0, 0};
    FRect draggedRect;
    int firstPick = -1;
    int secondPick = -1;
    int shiftStep = 10;
    // The picture of the window when a long command began (BeginBusyPicture): the scroll
    // position and client size then, the marks it showed, its pixels once a paint kept them.
    bool busyPainting = false;
    bool paintedWhileBusy = false;
    POINT busyScroll{0, 0};
    SIZE busyClient{0, 0};
    std::vector<ShownMark> busyMarks;
    std::unique_ptr<KeptPicture> busyPicture;

protected:
    // ---- commands of the file menu (KorvelViewFile.cpp)
    void OnFileNew();
    void OnFileNewFromImage();
    void OnFileNewFromClipboard();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileSaveImage();
    void OnFileSaveImageAlpha();
    void OnFileCopyImage();
    void OnUpdateNeedsScene(CCmdUI* cmdUI);
    void OnUpdateAlways(CCmdUI* cmdUI);
    void OnDropFiles(HDROP drop);
    // The picture from a file or the clipboard as a new document.
    void NewFromPicture(bool fromClipboard);

    // ---- the window menu's remote-control toggles (KorvelViewWindow.cpp)
    void OnViewSceneRemote();
    void OnViewAttributeRemote();
    void OnViewEffectRemote();
    void OnViewColorRemote();
    void OnUpdateViewSceneRemote(CCmdUI* cmdUI);
    void OnUpdateViewAttributeRemote(CCmdUI* cmdUI);
    void OnUpdateViewEffectRemote(CCmdUI* cmdUI);
    void OnUpdateViewColorRemote(CCmdUI* cmdUI);

    // ---- the edit menu's undo and redo (KorvelViewUndo.cpp)
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* cmdUI);
    void OnUpdateEditRedo(CCmdUI* cmdUI);
    void StepJournal(bool forward);

    // ---- view and scene commands (KorvelViewCommands.cpp, KorvelViewSheet.cpp)
    void OnViewActual();
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnViewFit();
    void OnViewPartFrame();
    void OnSceneRedraw();
    void OnSceneShadow();
    void OnHelpManual();
    void OnResizeSheet();
    void OnPartSaveImage();
    void OnUpdateNeedsSelection(CCmdUI* cmdUI);
    void OnUpdateViewZoomIn(CCmdUI* cmdUI);
    void OnUpdateViewZoomOut(CCmdUI* cmdUI);
    void OnUpdateViewPartFrame(CCmdUI* cmdUI);
    void OnUpdateSceneShadow(CCmdUI* cmdUI);

    LRESULT OnOpenDocumentMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCanClose(WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
