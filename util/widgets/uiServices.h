#pragma once
// The widget implementations of the kernel's services, registered while the
// returned object lives: the message sink (QMessageBox) and the progress bar
// of geometry computations. The program makes one at start-up, after its
// QApplication, and keeps it until shut-down; the previous services come
// back when it goes.

#include "platform/Export.h"
#include "util/MessageBoxes.h"
#include "voronoi/vdProgress.h"

#include <memory>

class uiMessageBoxSink;

class DZ_EXPORT uiServices {
public:
    uiServices();
    ~uiServices();
    uiServices(const uiServices&) = delete;
    uiServices& operator=(const uiServices&) = delete;

private:
    std::unique_ptr<uiMessageBoxSink> sink_;
    utMessageSink* previousSink_ = nullptr;
    vdProgress::Factory previousProgressFactory_;
};

[[nodiscard]] DZ_EXPORT std::unique_ptr<uiServices> RegisterUiServices();
