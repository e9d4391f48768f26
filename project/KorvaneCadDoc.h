#pragma once
// The project document: the one object that holds a job's drawing and what
// the user edits on it. It owns the layers with their objects, the
// interactive tools with the current tool, the selection, the undo history,
// the guide lines, the snap grid and the job's toolpath list, and carries the document parameters
// (cylinder wrapping, output direction). Every form, tool and command that
// changes the drawing goes through it: new objects go to the active layer,
// each change pushes an undo state (which marks the document modified), the
// view is redrawn through it. It reads and writes the ".kfx" project file.
//
// CONTRACT
// - At most one document is open; the shell makes it through the document
//   template with a host (KorvaneDocumentHost) that outlives it.
// - The document owns the job's material block; its millimetre flag is
//   the document's units. A new document starts from the host's
//   remembered material (units and origins, no sheet).
// - Loading a project reads everything into fresh objects and takes them
//   over only when the whole file was read; a failed load changes nothing
//   (neither the document nor the material block nor the registered
//   toolpath stream owners' objects).
// - Saving writes a temporary file next to the target that replaces it only
//   when every stream was written: a failed save keeps the old file. The
//   process's current directory is never changed.
// - File kinds are told by the name's suffix, without regard to case.
//
// IMPLEMENTATION DETAILS
// KorvaneCadDoc.cpp: life, tools, undo, drawing, simulation, new and open.
// KorvaneCadDocServices.cpp: the services for forms and tools.
// KorvaneCadDocFile.cpp: the project file.
// KorvaneCadDocEdit.cpp: the editing commands (delete, selections,
// centring and aligning, grouping, text, joining and closing, guides).
// KorvaneCadDocClipboard.cpp: copy, cut and paste.

#include "cad/umUndoManager.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"
#include "cad/vcToolManager.h"
#include "geometry/geBox2.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathHolder.h"
#include "platform/CDocument.h"
#include "platform/Export.h"
#include "util/utParameterObject.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CArchive;
struct ClipPolygon;
class CadDrawing;
class QImage;
class mcToolpath;
class rlfRelief;
struct CadEntity;
class KorvaneDocumentHost;
class ProjectSnapshot;
class ProjectStorage;
class mcToolpathManager;
class mcToolpathMonitor;
class umUndoRedoState;
class utMemoryBudget;
class vcCadObject;
class vcCadObjectList;
class vcCadContour;
class vcCadTool;
class vcCadToolpathOutline;
class vcCadToolpathPreview;
class vcCanvas;
class vcDrawingView;
class vcGuideLineManager;
class vcSnapGrid;
class vdContourGroup;
class vdProgress;
class veContourData;
class veEntityGroup;
struct CRuntimeClass;
class geMatrix3;

class DZ_EXPORT KorvaneCadDoc : public CDocument,
                                public utParameterObject,
                                public vcDrawingDocument,
                                public mcToolpathHolder {
public:
    // String-table ids.
    static constexpr int kUndoText = 314;
    static constexpr int kRedoText = 315;
    static constexpr int kUndoTextWithAction = 316;
    static constexpr int kRedoTextWithAction = 317;
    static constexpr int kFirstLayerName = 318;
    static constexpr int kMaterialFormTitle = 158;
    static constexpr int kSaveFailed = 150;
    static constexpr int kOpenFailed = 151;
    // Why a project was refused: no material; an old drawing.
    static constexpr int kProjectWithoutMaterial = 1801;
    static constexpr int kOldDrawingUnreadable = 1802;
    // Commands the document posts.
    static constexpr int kZoomToJobCommand = 33047;
    static constexpr int kShow3dViewCommand = 32917;
    static constexpr int kSetTitleCommand = 32922;
    static constexpr int kShow2dViewCommand = 32918;
    // The title of a new document until it is saved or named: "Sin título",
    // which the save question and the save dialog show.
    static constexpr int kUntitledTitle = 44020;
    // What the busy indicator says while a long step runs (it shows once
    // the step has lasted a second).
    static constexpr int kUndoingText = 47450;
    static constexpr int kRedoingText = 47451;
    static constexpr int kSavingText = 47452;
    static constexpr int kSnapshotText = 47453;
    static constexpr int kRestoringText = 47454;

    // Hooks of the project file code that tests replace.
    struct FileAccess {
        // The compound file written and read.
        std::function<std::unique_ptr<ProjectStorage>()> makeStorage;
        // Sizes the buffer of an old drawing stream; false when there is no
        // memory for it.
        std::function<bool(QByteArray& buffer, qint64 size)> allocate;
    };

    struct MenuState {
        bool enabled = false;
        QString text;
    };

    explicit KorvaneCadDoc(KorvaneDocumentHost& host);
    ~KorvaneCadDoc() override;

    KorvaneDocumentHost& Host() const { return host_; }

    // ---- Framework -------------------------------------------------------
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    void SetPathName(const QString& path) override;
    // True when not modified; otherwise the save question decides (without
    // closing).
    bool SaveModified() override;
    // The title becomes the path's file name without folder and extension.
    void SetTitleFromPath();

    // ---- vcDrawingDocument -------------------------------------------------
    vcCadLayerManager& GetLayerManager() override { return layers_; }
    vcSelectionList& GetSelection() override { return selection_; }
    // False for null; otherwise marks the document modified and pushes.
    bool AddUndoState(std::unique_ptr<umUndoRedoState> state) override;
    void ShowCursorPosition(const gePoint2& world) override;
    void UpdateSelectionStatus() override;
    bool IsDrawingEditable() const override;
    void ShowToolpathTab() override;
    void PostCommand(int commandId) override;
    vcDrawingView* FirstDrawingView() const override { return GetCadView(); }
    umUndoManager* FindUndoManager() override { return &undo_; }
    vcGuideLineManager* FindGuideManager() override { return guides_.get(); }
    vcSnapGrid* FindSnapGrid() override { return grid_.get(); }
    void MarkModified() override { SetModifiedFlag(true); }

    umUndoManager& GetUndoManager() { return undo_; }
    vcGuideLineManager& GetGuideManager() { return *guides_; }
    vcSnapGrid& GetSnapGrid() { return *grid_; }
    bool IsMetric() const;

    // ---- Views and drawing -----------------------------------------------
    // The first view, or null.
    vcDrawingView* GetCadView() const;
    void RedrawView();
    // Snap grid, guide lines, tool background pass, unselected objects and
    // bitmaps, selected objects, tool overlay pass.
    void DrawDocument(vcDrawingView& view);
    // The objects alone (printing).
    void DrawDocumentObjects(vcCanvas& canvas);

    // ---- Tools -------------------------------------------------------------
    vcToolManager& GetToolManager() { return tools_; }
    vcCadTool* GetCurrentTool() const { return tools_.GetCurrentTool(); }
    // Makes the named tool current unless it already is; nothing for an
    // unknown name.
    void SelectTool(const QString& name);
    bool IsCurrentTool(const QString& name) const;
    // True when "vcSelectTool" is current; its mode goes to *mode.
    bool IsSelectToolActive(int* mode = nullptr) const override;
    void SetSelectToolMode(int mode, int subMode) override;
    // The drawing tool box's form, through the host.
    vcDrawingFormLink* HostedDrawingForm() override;
    bool CloseDrawingToolboxForm() override;
    void SelectNodeEditTool();

    // ---- Undo --------------------------------------------------------------
    // The newest undo state's id; nil and false when there is none.
    bool GetLastUndoStateId(GUID& out) const;
    void OnEditUndo();
    void OnEditRedo();
    MenuState UndoMenuState() const;
    MenuState RedoMenuState() const;

    // ---- Status and tool boxes -------------------------------------------
    void ClearSelection();
    void RefreshDrawingToolbox();

    // ---- Simulation --------------------------------------------------------
    // Makes the simulation material for the job's material block; false
    // without a registered simulation or when it could not be made.
    bool SimulateToolpath();

    // ---- Selection services -------------------------------------------------
    bool SelectEntityGroup(const veEntityGroup* group);
    int DeselectAllOfClass(const CRuntimeClass* kind);
    // Besides plain vectors on visible unlocked layers: which kinds of object
    // "select all" takes in too.
    struct SelectAllKinds {
        bool text = false;
        bool groups = false;
        bool outlines = false;
    };
    void SelectAllVectors(const SelectAllKinds& include);
    bool SelectionHasTabs() const;
    // Deletes the selection with one undo state (text 326 unless given);
    // the box it covered (empty when nothing was deleted, also without a
    // view). No redraw.
    geBox2 DeleteSelection(int textId = kDeleteVectorsText);

    // ---- Editing commands (KorvaneCadDocEdit.cpp) --------------------------
    // String-table ids of these commands.
    static constexpr int kDeleteVectorsText = 326;
    static constexpr int kDeleteText = 345;
    static constexpr int kDeleteVectorText = 309;
    static constexpr int kCutText = 324;
    static constexpr int kAlignText = 319;
    static constexpr int kGroupText = 306;
    static constexpr int kUngroupText = 307;
    static constexpr int kUngroupAllText = 308;
    static constexpr int kTextToCurvesText = 361;
    static constexpr int kTextToLinesText = 484;
    static constexpr int kJoinText = 371;
    static constexpr int kCloseText = 372;
    static constexpr int kNoOpenVector = 223;
    static constexpr int kNoDuplicateVector = 4004;
    static constexpr int kBitmapsNotGrouped = 426;
    static constexpr int kNoTextSelected = 374;
    // Alignment kinds of AlignSelection.
    enum AlignType : int {
        kAlignCentres = 3, kAlignLeft = 4, kAlignRight = 5, kAlignTop = 6, kAlignBottom = 7,
        kAlignBottomLeft = 8, kAlignBottomRight = 9, kAlignTopRight = 10, kAlignTopLeft = 11,
        kAlignCentresX = 12, kAlignCentresY = 13,
    };
    // Delete (text 345) and the select tool's Delete (309): the selection
    // goes as one undo step, its box repainted; false when nothing was
    // selected, without a view or without an active layer.
    bool DeleteSelectionCommand(int textId);
    // The selection moved so that its box's centre meets the material's
    // (in X, Y or both) as one undo step; nothing when the material is not
    // defined or nothing is selected.
    enum class CentreAxes { x, y, both };
    bool CentreSelectionOnMaterial(CentreAxes axes);
    // Every selected object but the reference (the first with useFirst,
    // else the last) moves by one vector (AlignType); the selection order
    // stays. Fewer than two objects: nothing.
    bool AlignSelection(int type, bool useFirst);
    bool GroupSelection(vcDrawingView* view);
    bool UngroupSelection(vcDrawingView* view, bool allLevels);
    bool ConvertTextToCurves(vcDrawingView* view);
    bool SplitTextIntoLines(vcDrawingView* view);
    // Gap kinds: 0 a line, 1 a smooth curve, 2 the ends moved together.
    bool JoinSelectedVectors(int gapKind);
    bool CloseSelectedVector(int gapKind);
    // The open vectors (and out-and-back paths) of the visible, unlocked
    // layers; message 223 when there are none.
    bool SelectOpenVectors();
    // Exactly the vectors that repeat another; message 4004 when none do.
    bool SelectDuplicateVectors();
    // The active layer's vectors (no bitmaps, no outlines), added to the
    // selection when keep is set.
    void SelectAllOnActiveLayer(bool keep);
    void ZoomToSelection();
    void SetGuidesVisible(bool visible);
    bool GuidesVisible() const;
    void DeleteAllGuides();

    // ---- Clipboard (KorvaneCadDocClipboard.cpp) ------------------------------
    static constexpr int kCopyFailed = 321;
    static constexpr int kPasteText = 322;
    // Message of clipboard data that is damaged or not the program's.
    static constexpr int kClipboardDataInvalid = 2801;
    // The objects' archive under the vector data type; false for null or an
    // empty list and when the data could not be written or placed (321).
    bool CopyToClipboard(const vcCadObjectList* list);
    // The selection without its toolpath outlines; false when nothing is
    // left.
    bool CopySelectionToClipboard();
    bool CopyContourToClipboard(const vcCadObject* object);
    // Reads the clipboard's objects first: damaged or foreign data gives
    // message 2801 and changes nothing. The objects get new GUIDs, go into
    // their recorded layers (when asked and there; bitmaps to the bitmap
    // layer, else the active layer) as one undo step (322) and become the
    // selection. Script text goes to the confirming script path; false
    // then.
    bool PasteFromClipboard(bool useRecordedLayers);
    // The Paste command: into the active layer, then redraw.
    bool OnEditPaste();
    // Cut: a copy, then the selection deleted as "Cortar vectores".
    bool OnEditCut();
    // The vector data or a script is on the clipboard.
    bool CanPaste() const;

    // ---- Drawing objects and contour groups --------------------------------
    double GetFineTolerance() const;
    std::unique_ptr<vdContourGroup> CreateContourGroup(const veEntityGroup* group, bool* all0x20, bool rotate);
    std::unique_ptr<vdContourGroup> CreateContourGroupFromSelection(bool* all0x20);
    // The new contours stay separate objects on the active layer or are
    // gathered into one group, or into a toolpath outline; the addition is
    // one undo state named by string descriptionId (0: the usual "create
    // vectors") unless withUndo is off.
    struct ContourAddition {
        enum class Gathering { separate, intoGroup, intoOutline };
        Gathering gathering = Gathering::separate;
        bool withUndo = true;
        int descriptionId = 0;
    };
    // Consumes the group. Returns the first new object, or the gathering
    // object, or null; the document is marked modified when objects were
    // added. `created`, when given, receives the new objects (borrowed).
    vcCadObject* AddContourGroupToDrawing(std::unique_ptr<vdContourGroup> group, const ContourAddition& addition,
                                          std::vector<vcCadObject*>* created = nullptr);

    // ---- Vector import and export (KorvaneCadDocImport.cpp) ------------------
    // A DXF file, read whole into a drawing before the document changes, then
    // walked into the document: layers by name (made when missing, with undo
    // states when asked), entities as contours on their layers, touching
    // ones joined unless Ctrl is held. A progress bar with Cancel runs
    // meanwhile; a cancel leaves the document as it was. A file that cannot
    // be read shows message 508 with a line saying why and changes nothing.
    // The reading and the walk share one memory budget (CadImportMemory.h):
    // a drawing that would take more, or memory that runs out, fails the
    // import in the same way, taken back whole.
    // `box` (emptied first) takes in what was imported; `created` receives
    // the new objects.
    bool ImportCadFile(const QString& path, geBox2* box, bool withUndo, veEntityGroup* created = nullptr);
    // Whether the walk leaves undo states, and whether touching entities are
    // joined into one contour.
    struct DrawingImport {
        bool withUndo = true;
        bool join = true;
        // Charged with each object the walk makes, and given back each
        // entity's paths once they are in the document (the walk frees
        // them); borrowed, none for no limit.
        utMemoryBudget* budget = nullptr;
        // Named in the message when memory runs out.
        QString path;
    };
    // The walk of a drawing already read; false after a cancel, and after
    // memory ran out (with message 508 and the reason).
    bool ImportCadDrawing(CadDrawing& drawing, geBox2* box, const DrawingImport& options,
                          veEntityGroup* created = nullptr, vdProgress* progress = nullptr);
    // An EPS, AI or PDF file through the PostScript conversion: with a
    // layer-name base into new layers with undo (the import command), without
    // into the project being opened.
    bool ImportPostScriptFile(const QString& path, const QString* layerBase, geBox2* box, veEntityGroup* created);
    // The selected vectors of visible unlocked layers as an EPS, Illustrator
    // or DXF file (Bezier spans smashed into arcs and lines within the
    // tolerance; 0 or less: five times the default tolerance). False when
    // nothing was written; `reason` (when given) then says why where more is
    // known than the failure.
    bool ExportSelectionToEPS(const QString& path, QString* reason = nullptr);
    bool ExportSelectionToAI(const QString& path, QString* reason = nullptr);
    bool ExportSelectionToDXF(const QString& path, double tolerance, QString* reason = nullptr);

    // ---- Toolpaths of related products' files (KorvaneCadDocToolpathImport.cpp)
    // The reader of the file name's suffix (".imx", ".k3m", ".k3d", any
    // case; a folder's name never decides); false for any other file. Each
    // reader reads the whole file into fresh objects first: a file it cannot
    // read gets one message naming the file and the reason, and nothing is
    // added. The file's material must match the job's (messages 283, 284).
    // Taken over: the toolpaths, marked as imported, into the toolpath list;
    // the machined boundary as a toolpath outline carrying the relief's
    // picture.
    bool ImportToolpathFile(const QString& path);
    bool ImportImxFile(const QString& path);
    bool ReadK3x_file(const QString& path);
    bool ImportK3dFile(const QString& path);
    // "Error" without a path or name; the file's name (12 characters at
    // most), " - " and the stored name's first character, numbered " - 0",
    // " - 1", ... while the toolpath list holds the name (without case).
    static QString MakeImportedToolpathName(const QString& path, const QString& storedName,
                                            const mcToolpathManager& list);
    // The outline of the toolpath's cut, with the picture when given, on the
    // active layer (one undo state), turned back into the drawing from
    // toolpath space; the toolpath's source group names it.
    void AddToolpathOutline(mcToolpath* toolpath, std::unique_ptr<QImage> image, const gePoint2& origin, double width,
                            double height);
    // A grey picture of the relief (rows from the top; pure green where it
    // has no data, which is the transparent colour); a flat relief is grey 0.
    static std::unique_ptr<QImage> ReliefToImage(rlfRelief& relief);
    // Greys the picture by its luminance where the relief has data and
    // makes it green elsewhere; false, with a message, when the sizes
    // differ.
    static bool ApplyReliefMask(QImage* image, rlfRelief* relief);
    // The simulation material exists.
    bool HasSimulation() const;

    // ---- 2D toolpath previews (KorvaneCadDocPreviews.cpp) ---------------------
    // Whether the preview marks where the path starts, and whether it is
    // turned back by the output direction.
    struct PreviewOptions {
        bool showStart = false;
        bool rotate = false;
    };
    // Replaces the toolpath's preview on the toolpath-preview layer (made
    // when missing) by one over the group, turned back by the output
    // direction when asked, with a creation undo state (string 512); then
    // redraws. Nothing for a null group; an empty one is dropped.
    void AddToolpathPreview(std::unique_ptr<vdContourGroup> group, const GUID& toolpathId, int kind, double width,
                            bool widthInMM, const PreviewOptions& options);
    // Deletes every preview of the toolpath on any layer (no undo state);
    // whether one was found.
    bool RemoveToolpathPreview(const GUID& toolpathId, bool redraw);
    // The toolpath's preview on a visible toolpath-preview layer, or null.
    vcCadToolpathPreview* FindToolpathPreview(const GUID& toolpathId) const;

    // ---- Toolpath outlines (KorvaneCadDocPreviews.cpp) -----------------------
    // Selects the member alone; when that selects exactly one toolpath
    // outline, a duplicate of it goes to the active layer (made visible)
    // with an undo state (string 378), is selected alone and the view
    // redrawn: its GUID. Nothing otherwise.
    std::optional<GUID> DuplicateToolpathOutline(const GUID& member);
    // Adds the toolpath's GUID to the outline; false when no outline has
    // that GUID.
    bool AddToolpathIdToOutline(const GUID& outline, const GUID& toolpathId);

    // ---- Toolpaths ------------------------------------------------------------
    // The project's own toolpath list: saved and opened with it, emptied
    // when it closes, never shared with another document.
    mcToolpathManager& ToolpathManager() const override { return *toolpaths_; }

    // ---- Material and units ------------------------------------------------
    // The job's material block: what every calculation on this document
    // works against, saved and opened with the project.
    mcMaterialBlock& MaterialBlock() { return material_; }
    const mcMaterialBlock& MaterialBlock() const { return material_; }
    bool IsMaterialDefined() const;
    // The material as the drawing shows it: the block's extent turned back
    // from toolpath space by the output direction.
    geBox2 GetMaterialRect() const;
    // The block's own extent, in toolpath space.
    geBox2 GetToolpathMaterialRect() const;
    void ZoomToMaterial(double margin);
    geBox2 GetVectorBounds() const;
    void TransformAllObjects(const geMatrix3& m);
    // Whether every object of every layer, transformed by m, could still be
    // stored (the save's reach rule); nothing changes by asking.
    bool AllObjectsStayWithinReach(const geMatrix3& m) const;
    void ConvertDrawingUnits(bool toMillimetres);

    // ---- Wrap parameters ----------------------------------------------------
    bool IsWrapped();
    bool GetWrapParameters(double* diameter, bool* zOnSurface, bool* axisIsX, bool* userCanChange);
    // A diameter <= 0 turns wrapping off. zOnSurface: Z zero on the
    // cylinder's surface rather than its axis; axisIsX: the cylinder lies
    // along X rather than Y; userCanChange: the output form may change these.
    struct WrapParameters {
        double diameter = 0.0;
        bool zOnSurface = true;
        bool axisIsX = false;
        bool userCanChange = true;
    };
    void SetWrapParameters(const WrapParameters& wrap);
    // The job lies flat again: no wrap axis, and "PlateOrCylinder" says
    // plate.
    void ClearWrapParameters();

    // ---- Output direction -------------------------------------------------------
    // The document's "OutputDirection" (0 when missing or no direction):
    // toolpaths are made from the drawing turned by it (mcOutputDirection.h).
    int OutputDirection() const;
    // Drawing contours turned into toolpath space, for toolpaths made from
    // contours that did not come through CreateContourGroup.
    void TurnIntoToolpathSpace(vdContourGroup& contours) const;

    // ---- Holding tabs ---------------------------------------------------------
    // The tabs of each contour's drawing object, placed where they lie once
    // turned into toolpath space.
    bool TransferTabsToContours(vdContourGroup* contours, double toolSize, double width, double height, bool tabs3d);
    bool AddTabsToSelectedVectors(double spacing, int minimumCount, int maximumCount, bool firstAtStart);

    // ---- Boolean operations and hatching (KorvaneCadDocBooleans.cpp) -------
    // The kinds of BooleanSelection, with their undo texts.
    enum BooleanKind : int { kWeld = 0, kSubtract = 1, kIntersect = 2, kExclusiveOr = 3 };
    static constexpr int kWeldText = 310;
    static constexpr int kSubtractText = 311;
    static constexpr int kIntersectText = 312;
    static constexpr int kExclusiveOrText = 313;
    // Messages: fewer than two objects; an empty result; text selected.
    static constexpr int kBooleanNeedsTwo = 109;
    static constexpr int kBooleanEmpty = 110;
    static constexpr int kBooleanOnText = 383;
    // The closed vectors of the selection combined by the clipper, the
    // operands replaced by the result (selected) as one undo step; the work
    // runs under the progress bar, and a cancel or a failure changes
    // nothing. Text in the selection is offered for conversion to curves
    // instead. Weld joins all operands in selection order; the others take
    // every operand but the last against the last.
    bool BooleanSelection(int kind);
    bool WeldSelection(vcDrawingView* view, double tolerance);
    // Parallel lines over the selection's closed vectors, gathered into one
    // group on the active layer with one undo step ("Crear vector/es");
    // false when nothing was made or the user cancelled.
    bool CreateHatch(double spacing, double angleDegrees, double tolerance);
    // Whether a selected object has a closed vector (of some area at the
    // tolerance) that a hatch could fill.
    bool SelectionHasClosedVectors(double tolerance) const;

    // ---- Project file -------------------------------------------------------
    bool SaveProjectFile(const QString& path);
    bool LoadProjectFile(const QString& path);
    // Save writes over the project's own file, except a file of the
    // installation (a sample project), which opens read-only: Save asks for
    // a new name as Save As does.
    bool SaveProject();
    bool SaveProjectAs();
    // Whether the path lies in the installation folder, which the program
    // never writes into.
    bool IsInstalledPath(const QString& path) const;
    // The three sections this document writes itself.
    static void SerializeVersionInfo(CArchive& ar, QString& versionText);
    void DoSerialize(CArchive& ar, int& version);
    void SerializeCadData(CArchive& ar);
    // The project as its file would hold it, written into memory with the
    // file's writer; false when a stream could not be written.
    bool TakeSnapshot(ProjectSnapshot& out);
    // What the file's writer refuses in the project as it stands, in the
    // words the save's message uses: the drawing object's kind and layer,
    // or the kind of a record outside the drawing (a toolpath, a guide),
    // and whether it was a value beyond the drawing's reach. Nothing when
    // the project could be saved; `written` then receives what was
    // written, as TakeSnapshot gives it, so that a caller needing both
    // writes the project once.
    struct StoreRefusal {
        QString kind;
        // The object's layer, when the drawing holds it.
        std::optional<QString> layer;
        bool beyondReach = true;
    };
    std::optional<StoreRefusal> FindStoreRefusal(ProjectSnapshot* written = nullptr);
    // Reads a snapshot into fresh objects and takes them over as loading a
    // project does (drawing, material, document section and the toolpath
    // side's streams), the active layer staying active when the snapshot
    // has it; false, with nothing changed, when it cannot be read.
    bool RestoreSnapshot(const ProjectSnapshot& snapshot);
    void SetFileAccess(FileAccess access) { fileAccess_ = std::move(access); }
    const FileAccess& GetFileAccess() const { return fileAccess_; }

private:
    struct LoadedProject;
    struct CadImport;
    struct ImportedMachining;
    class ProjectReader;
    class ProjectWriter;

    MenuState UndoRedoState(bool redo) const;
    // The boolean operations' last step: the selection replaced by the
    // polygon's contours, selected, as one undo batch.
    bool ReplaceSelectionByPolygon(vcDrawingView* view, const ClipPolygon& polygon, int textId, double tolerance,
                                   vdProgress* progress);
    // Copies of the selected objects' contours, in selection order; null
    // when there are none.
    std::unique_ptr<vdContourGroup> NewContourGroupFromSelection(double tolerance) const;
    void UndoOrRedo(bool redo);
    // A new outline of imported toolpaths, read in toolpath space, turned
    // to lie over the drawing where they cut.
    void TurnIntoDrawing(vcCadToolpathOutline& outline) const;
    void CommitLoaded(LoadedProject& loaded);
    void PlaceOldDrawing(LoadedProject& loaded);
    bool ImportCadEntity(CadEntity& entity, CadDrawing& drawing, CadImport& import);
    bool ImportEngineContour(std::unique_ptr<veContourData> record, int entityId, bool switch0x20,
                             CadImport& import);
    bool MaterialMatches(const mcMaterialBlock& file);
    // Relief picture, unit conversion, outline and toolpaths of a
    // machining-data or project file.
    // False, with a message and nothing taken, when the file's toolpaths or
    // outline could not be stored in the job's units.
    bool TakeOverMachining(const QString& path, ImportedMachining& data, const QString& mark);
    // Marks, names and adds one imported toolpath; the outline, when
    // given, and the toolpath then name each other.
    void TakeOverToolpath(const QString& path, std::unique_ptr<mcToolpath> toolpath, const QString& mark,
                          const GUID* groupId, vcCadToolpathOutline* outline);
    void AttachPreviewMonitor();
    // Join and close: the selection is deleted and the made contour, on the
    // layer of `source` (else the active one, shown if hidden), selected in
    // its place as one undo step.
    // Ungrouping and text conversion: the objects made are selected (the
    // selection finished once), shown and counted in the status line.
    void SelectInstead(const std::vector<vcCadObject*>& objects, vcDrawingView* view);
    bool ReplaceSelectionWith(std::unique_ptr<vcCadContour> made, const vcCadObject& source, int textId);

    KorvaneDocumentHost& host_;
    vcCadLayerManager layers_;
    vcToolManager tools_;
    vcSelectionList selection_;
    umUndoManager undo_;
    std::unique_ptr<vcGuideLineManager> guides_;
    std::unique_ptr<vcSnapGrid> grid_;
    QString undoText_;
    QString redoText_;
    QString undoTextWithAction_;
    QString redoTextWithAction_;
    // Handed to every toolpath outline image the import places.
    int outlineImageSwitch_ = 1;
    FileAccess fileAccess_;
    // Before the toolpaths: it outlives them.
    mcMaterialBlock material_;
    // Shared only so that previews and outlines can hold it weakly.
    std::shared_ptr<mcToolpathManager> toolpaths_;
    // Removes a toolpath's preview when the toolpath goes.
    std::unique_ptr<mcToolpathMonitor> previewMonitor_;
};

namespace dz::project {

// The document's toolpath list; without a document, a list of its own
// that no project stores.
DZ_EXPORT mcToolpathManager& ToolpathManagerOf(const KorvaneCadDoc* document);

// The project file's suffix test: ".kfx" at the end of the name, any case.
DZ_EXPORT bool HasProjectSuffix(const QString& path);

// The open project, or nullptr: what the document template installs as the
// source. SetCadDocumentSource returns the previous source (tests restore
// it); an empty source answers nullptr.
DZ_EXPORT KorvaneCadDoc* GetCadDocument();
DZ_EXPORT std::function<KorvaneCadDoc*()> SetCadDocumentSource(std::function<KorvaneCadDoc*()> source);

} // namespace dz::project
