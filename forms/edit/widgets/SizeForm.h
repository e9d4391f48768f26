#pragma once
// "Configurar tamaño": sets the width and height of the selection's box by
// scaling about an anchor point of it, the two linked ("Enlazar X e Y") to keep
// the proportions. The anchor and the link are kept for the rest of the
// run.
//
// CONTRACT
// - "Aplicar" stays enabled: a typed value that is no number, or is 0 or
//   less (while the selection's dimension is not 0), is named when it is
//   pressed, with its text, and nothing is scaled.
// - The linked edit follows a typed value in proportion; when the typed
//   dimension of the selection is 0 the ratio is undefined and the other
//   edit stays as it is.

#include "forms/edit/widgets/uiTransformForm.h"

class DZ_EXPORT SizeForm : public uiTransformForm {
public:
    static constexpr int kTemplateId = 229;
    static constexpr int kTitleString = 161;
    static constexpr int kImageId = 229;
    enum Id : int {
        kWidthLabel = 1076, kHeightLabel = 1077, kWidth = 1096, kHeight = 1097, kWidthUnits = 1069,
        kHeightUnits = 1070, kLink = 1000,
    };

    struct Values {
        int anchor = 4;
        bool linked = true;
    };
    static Values& Program();
    static void ResetValues() { Program() = Values(); }

    SizeForm();

    bool UpdateControls() override;
    void ShowValues();
    // "Aplicar".
    void Apply();

    double CurrentWidth() const { return currentWidth_; }
    double CurrentHeight() const { return currentHeight_; }
    bool WidthEditedLast() const { return widthLast_; }

protected:
    bool OnInitDialog() override;
    int& ReentryCount() override;
    void Refresh() override { ShowValues(); }

private:
    void BuildControls();
    void ReadData();
    void OnEdited(bool width);
    void LinkedUpdate();

    double currentWidth_ = 0.0;
    double currentHeight_ = 0.0;
    bool widthLast_ = true;
    bool updating_ = false;
};
