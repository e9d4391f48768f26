#pragma once
// The bitmap tracing form "Trazar mapa de bits": it turns the selected
// bitmap, or the picture a selected toolpath outline carries, into vectors
// on the active layer as one undoable step. In colour mode the bitmap's
// colours are reduced to 2 to 16 and the ticked ones traced (as one region,
// shown in the link colour); in black-and-white mode the dark part under a
// luminance threshold is traced. The bitmap shows the choice as a preview.
// The bitmap select tool is current while the form is open.
//
// CONTRACT
// - The mode, colour count, threshold, link colour and noise filter are
//   shared by every instance for the rest of the run and kept in the
//   profile section "uiFitVectorsForm"; each traced bitmap also keeps them
//   (and its ticked colours and the fitting settings) as attributes, read
//   back one second after it is selected.
// - A trace runs under a busy progress bar with Cancel; a cancel adds
//   nothing. A retrace with "Reemplazar vectores existentes" ticked first
//   undoes the previous trace, but only while that trace is still the
//   newest undo step: a step taken in between stays.
// - The bitmap's shown palette is changed for the preview and not put
//   back when the form closes.

#include "cad/vcBitmapImage.h"
#include "cad/vcSelectionMonitor.h"
#include "forms/edit/FitVectorsImages.h"
#include "forms/edit/widgets/uiEditForm.h"
#include "platform/Guid.h"

#include <QTimer>

#include <array>
#include <optional>

class QCheckBox;
class QSlider;
class utColourButton;
class vcCadBitmap;
struct FitOutlinePicture;

class DZ_EXPORT uiFitVectorsForm : public uiEditForm, public vcSelectionMonitor {
public:
    static constexpr int kCommand = 33126;
    static constexpr int kTemplateId = 347;
    static constexpr int kTitleString = 417;
    static constexpr int kImageId = 347;
    static constexpr int kNoColourMessage = 418;
    static constexpr int kUndoText = 419;
    static constexpr int kProgressText = 420;
    static constexpr int kTimerMilliseconds = 1000;
    static constexpr const char* kToolName = "vcBitmapSelectTool";

    enum Id : int {
        kModeLabel = 1286, kColourPicture = 365, kGreyPicture = 366, kColourMode = 1001, kGreyMode = 1002,
        kCountLabel = 1256, kMinLabel = 1275, kMaxLabel = 1276, kCountSlider = 1255, kCountValue = 1280,
        kReset = 1279, kColoursLabel = 1257, kFirstSwatch = 1258, kNothingText = 1274, kLinkBox = 1277,
        kLinkLabel = 1278, kLinkColour = 1018, kCornerLabel = 1284, kCornerSlider = 1281, kCornerValue = 1282,
        kCornerDefault = 1285, kNoiseLabel = 1287, kNoiseSlider = 1288, kNoiseValue = 1289, kNoiseDefault = 1291,
        kReplace = 1292,
    };
    // Box 0 is 1000, box i is 1002 + i.
    static int BoxId(int i) { return i == 0 ? 1000 : 1002 + i; }

    // The values every instance shares.
    struct Values {
        bool useColours = true;
        int numColours = 16;
        double threshold = 0.5;
        bool linkColours = true;
        int linkRed = 200, linkGreen = 0, linkBlue = 0;
        double minBoundaryArea = 2.0;
    };
    static Values& Shared();

    uiFitVectorsForm();
    ~uiFitVectorsForm() override;

    void OnSelectionChanged() override;
    bool UpdateControls() override;
    void OnTrace();
    void OnClose();
    void OnTimer();

    void LoadSettings();
    void SaveSettings() const;
    void ReadBitmapSettings(vcCadBitmap& bitmap);
    void WriteBitmapSettings(vcCadBitmap& bitmap) const;

    // The colours of the reduced table shown in the swatches.
    const std::vector<FitVectorsColour>& Colours() const { return colours_; }
    int ColourCount() const { return colourCount_; }
    bool IsTraced() const { return traced_; }
    bool IsTimerActive() const { return timer_.isActive(); }
    // The single selected bitmap, or null.
    vcCadBitmap* GetSelectedBitmap() const;
    // The single selected object whose picture the outline reader gives.
    std::optional<FitOutlinePicture> GetSelectedOutline() const;

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void ReadControls();
    void ShowValues();
    void SetUpCountSlider();
    void ShowCornerSlider();
    void ShowNoiseSlider();
    void ShowLinkPreview(vcCadBitmap& bitmap);
    void ForgetBitmap();
    unsigned TickedColours() const;
    QSlider* Slider(int id) const;
    QCheckBox* Box(int i) const;

    GUID bitmapId_{};
    int colourCount_ = 0;
    std::vector<FitVectorsColour> colours_;
    vcColourTable reducedTable_{};
    bool sliderReady_ = false;
    bool traced_ = false;
    // The undo step of the last trace, for replacing it.
    GUID traceUndoId_{};
    QTimer timer_;
};
