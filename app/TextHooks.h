#pragma once
// The text engine's part of the program: the own fonts are listed in their
// start-up step, the text form opens on its commands (32831 plain text,
// 33055 text in a box) in the drawing tool box as the text on a curve does
// (33134), plate production opens its dialog (33130), the text tools reach the
// hosted form, and V-bit carving reaches the selected text, through the
// services the hooks register while they live.

#include "util/widgets/CommandRouter.h"
#include "app/StartupHooks.h"
#include "cad/vcEditToolServices.h"
#include "platform/Export.h"
#include "text/widgets/uiTextFormHost.h"

#include <functional>
#include <memory>
#include <vector>

class CadTextShaper;
class KorvaneApp;
class QDialog;
class mcTextCharacterSource;
class txtTextCharacterSource;
class txtTextObjects;
class vcTextObjects;
class uiTextAutoLayoutForm;

class DZ_EXPORT TextHooks : public StartupHooks, public uiTextFormHost {
public:
    explicit TextHooks(KorvaneApp& app);
    ~TextHooks() override;
    TextHooks(const TextHooks&) = delete;
    TextHooks& operator=(const TextHooks&) = delete;

    void ScanFonts(const QString& fontsFolder) override;
    void RegisterCommands(CommandRouter& router) override;

    // uiTextFormHost.
    KorvaneCadDoc* Project() override;
    void CloseForm() override;

    // Opens the text form for the command in the drawing tool box; beeps
    // without a project. False when nothing was shown.
    bool OpenTextForm(int command);
    // "Texto sobre una curva" (33134) in the drawing tool box; beeps
    // without a project.
    bool OpenWrapTextForm();
    // "Producción de placas" (33130) over the main window; beeps without a
    // project. The dialog, or null when none was opened.
    QDialog* OpenPlateProduction();
    // The form hosted in the drawing tool box, or null.
    uiTextAutoLayoutForm* HostedForm() const;
    // Tests replace the beep.
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

private:
    KorvaneApp& app_;
    std::vector<CommandRouter::Registration> registrations_;
    vcEditToolServices previousServices_;
    std::unique_ptr<txtTextCharacterSource> source_;
    mcTextCharacterSource* previousSource_ = nullptr;
    // The text blocks as the drawing commands see them.
    std::unique_ptr<txtTextObjects> texts_;
    vcTextObjects* previousTexts_ = nullptr;
    std::function<void()> beep_;
    // The drawing import's shaper of texts.
    std::unique_ptr<CadTextShaper> shaper_;
    CadTextShaper* previousShaper_ = nullptr;
};
