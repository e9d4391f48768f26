#pragma once
// "Espejo": mirrors the selection across one edge of its box (up, left,
// right, down), optionally as a mirrored copy beside it, or flips it in
// place. Each button acts at once. The copy is made in memory (the
// clipboard is left alone); Ctrl held asks for a copy too.

#include "forms/edit/widgets/uiTransformForm.h"

class DZ_EXPORT MirrorForm : public uiTransformForm {
public:
    static constexpr int kTemplateId = 233;
    static constexpr int kTitleString = 185;
    static constexpr int kImageId = 233;
    enum Id : int {
        kUp = 1109, kLeft = 1110, kRight = 1111, kDown = 1112, kCopy = 1113, kFlipHorizontal = 1114,
        kFlipVertical = 1116, kDirectionsPicture = 238, kHorizontalPicture = 239, kVerticalPicture = 240,
    };

    MirrorForm();

    bool UpdateControls() override;
    // The button of a mirror kind (MirrorKind); false when nothing changed.
    bool Mirror(int kind);
    // With copy: a mirrored copy (Ctrl held while clicking asks for one too).
    bool Mirror(int kind, bool ctrlHeld);

protected:
    bool OnInitDialog() override;
    int& ReentryCount() override;
    void Refresh() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();

    // The modifiers of the last click on a mirror button.
    Qt::KeyboardModifiers clickModifiers_;
};
