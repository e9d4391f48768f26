#pragma once
// Plate production without its dialog: the state the plate dialog edits
// (layout, counts, data table, variables, toolpath associations) and the
// run that lays the template out plate by plate on sheet layers "Hoja n",
// one plate per data row, fills the template texts' variables from the
// row's fields or counters, and copies the template's toolpaths onto each
// sheet's copies.
//
// CONTRACT
// - A run is one undo batch, opened before the old sheets go, so that one
//   undo gives back the drawing as it was, a user's own layer named like a
//   sheet included. The batch is closed on every way out.
// - A cancel of the progress bar aborts the open batch: the drawing, the
//   toolpaths, the undo and redo lists and the modified mark are as they
//   were before "Calcular", the dialog's earlier run included (taken back
//   at the start, it is redone).
// - A run that ends early (a copy that cannot be made) keeps what it made,
//   recorded in its closed batch, and says why in one message.
// - Counts have limits: at most kMostPlatesPerAxis plates across and down;
//   a run asked for more shows a message and changes nothing.
// - Each plate's copies are pasted as vector data through the document
//   (vcDrawingDocument::PasteObjectsFromBytes): the system clipboard is
//   never touched.
// - The state reaches the profile and the document's parameters only
//   through a finished run.
// - Template texts whose face is not installed are made again in the face
//   that stands in for it; a finished run says once which face stood in
//   for which.

#include "cad/vcCadObjectList.h"
#include "machining/mcToolpathAssociationData.h"
#include "platform/Export.h"
#include "platform/Guid.h"
#include "project/plPlateLayoutData.h"
#include "project/plTextData.h"
#include "text/txtFontSubstitution.h"
#include "text/txtVariableList.h"

#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class plPlateDocument;
class txtBlock;
class vcCadLayer;
class vdProgress;

class DZ_EXPORT plPlateProduction {
public:
    // String-table ids.
    static constexpr int kNoDataMessage = 452;
    static constexpr int kCreateLayerDescription = 457;
    static constexpr int kSheetNameFormat = 470;
    static constexpr int kRunDescription = 471;
    static constexpr int kCopyNameFormat = 477;
    static constexpr int kNoSelectionMessage = 480;
    static constexpr int kTemplateOnSheetMessage = 485;
    static constexpr int kFailedToCreateText = 2408;
    static constexpr int kTooManyPlatesMessage = 3201;
    static constexpr int kRunEndedMessage = 3205;
    // The run ended where the next plate would lie beyond the drawing's
    // reach.
    static constexpr int kRunBeyondReachMessage = 3466;
    // Sheets "Hoja 1" to "Hoja 100" are looked for when a run starts and
    // when the dialog opens.
    static constexpr int kMostSheetsLooked = 100;
    static constexpr int kMostPlatesPerAxis = 1000;
    // The GUID attribute every copied object carries: its template's GUID.
    static constexpr const char* kTemplateAttribute = "_template_uuid";
    static constexpr const char* kSection = "PlateLayoutDialog";

    enum class Result { kDone, kNothingToDo, kEndedEarly, kCancelled };

    // The template list is the document's selection as it is now.
    explicit plPlateProduction(plPlateDocument& document);
    ~plPlateProduction();
    plPlateProduction(const plPlateProduction&) = delete;
    plPlateProduction& operator=(const plPlateProduction&) = delete;

    // The dialog's construction after the template: the profile, the
    // variables, the document's stored state, the sheet size from the
    // material, the plate size from the template's box and the toolpaths
    // made from the template.
    void Open();

    // The run (the dialog's "Calcular" after its controls were read).
    // The progress bar (may be null) is also the recalculations'.
    Result Calculate(vdProgress* progress);

    // Template objects lying on a sheet layer leave the template and the
    // selection (message 485); false when any did.
    bool CheckTemplateAgainstSheets();
    void CollectTemplateToolpaths();
    void BuildVariableList();

    // The largest n with n × plate + (n - 1) × spacing ≤ room: 0 when not
    // one fits, 1 for a plate of 0 or less. Computed, not counted: an
    // unbounded count (a spacing that eats the plate) comes back as one
    // more than the limit.
    static int PlatesThatFit(double room, double plate, double spacing);
    // The automatic counts from the layout (only with the automatic count
    // on); what the dialog shows.
    void AutoCalcPlates();

    // ---- The document's parameters and the profile --------------------------
    void StoreInDocument();
    void LoadFromDocument();
    void SaveSettings() const;
    void LoadSettings();

    // "_ppd_FieldData": one record per variable, "1|name|column|kind|digits|
    // decimals|start|increment|" and a line feed, numbers with a decimal
    // point whatever the locale.
    // Whether a record holds the name: one with a bar or a line feed would
    // read back as another name or split its record, so the writer stores
    // no record for it and the reader takes none.
    static bool FieldRecordHoldsName(const QString& name);
    // The variable's record; empty for a name no record holds.
    static QString FieldDataRecord(const txtVariable& variable);
    QString FieldData() const;
    struct FieldRecord {
        QString name;
        int column = -1;
        int kind = 0;
        int digits = 0;
        int decimals = 0;
        double startValue = 0.0;
        double increment = 0.0;
    };
    // A record (without its line feed) that yields all six values with
    // digits and decimals within their limits and a name a record holds;
    // nothing otherwise. The start value and increment are read as floats,
    // as sscanf reads them: beyond a float's range they are infinite (or
    // zero), so that every value the writer writes reads back.
    static std::optional<FieldRecord> ParseFieldRecord(const QString& record);
    // Applies each record to the first variable of its name.
    static void ApplyFieldData(txtVariableList& variables, const QString& data);

    // ---- Steps of the run, for the tests ----------------------------------------
    struct FilledText {
        enum class Outcome { kUnchanged, kRemoved, kReplaced } outcome = Outcome::kUnchanged;
        std::unique_ptr<txtBlock> replacement;
    };
    FilledText FillTextBlock(txtBlock& block, int row);
    void FillPlateObjects(vcCadObjectList& list, int row);

    // ---- State ----------------------------------------------------------------
    plPlateLayoutData layout;
    plTextData data;
    int platesX = 1;
    int platesY = 1;
    bool autoCount = true;
    bool linkMargins = true;
    bool createToolpaths = false;

    const vcCadObjectList& Template() const { return template_; }
    txtVariableList& Variables() { return variables_; }
    const mcToolpathAssociationList& Associations() const { return associations_; }
    bool HasRun() const { return ran_; }
    // The sheet name "Hoja n".
    static QString SheetName(int n);

private:
    class Run;

    plPlateDocument& document_;
    vcCadObjectList template_{vcCadObjectList::Ownership::borrowing};
    txtVariableList variables_;
    mcToolpathAssociationList associations_;
    bool ran_ = false;
    // The newest undo state a run left, so that the next run undoes only
    // that.
    GUID lastRunState_;
    bool textFailureShown_ = false;
    // The faces that stood in for missing ones in this run.
    std::set<txtFontSubstitution> substitutions_;
};
