#pragma once
// The script's ExternalToolpath: a contour-group toolpath built from the
// script's own contours, held until the script hands it to the job's
// toolpath manager.
//
// CONTRACT
// - Nothing is built (Error) without a name, a contour group with
//   contours, a tool, position data and options, or when the tool cannot be
//   made or the toolpath comes out with no cut.
// - The toolpath is marked as a script toolpath ("EditingDialog"
//   "uiImportedToolpathForm", "ToolpathType" "luaExternalToolpath",
//   "StartDepth", "InMM").
// - A preview asked for is shown in the open document under the
//   toolpath's GUID; when the object goes still holding its toolpath (never
//   added to the job), the toolpath and its preview go with it.

#include "geometry/vdContourGroup.h"
#include "machining/mcToolpath.h"

#include <QString>

#include <memory>

class luaTool;
class mcToolpathPosData;

struct luaExternalToolpathOptions {
    double StartDepth = 0.0;
    bool CreatePreview = false;
};

class luaExternalToolpath {
public:
    luaExternalToolpath(const QString& name, luaTool* tool, const mcToolpathPosData* posData,
                        const luaExternalToolpathOptions* options, const vdContourGroup* group);
    ~luaExternalToolpath();
    luaExternalToolpath(const luaExternalToolpath&) = delete;
    luaExternalToolpath& operator=(const luaExternalToolpath&) = delete;

    bool Error() const { return toolpath_ == nullptr; }
    // The toolpath for the manager; the object holds none afterwards.
    std::unique_ptr<mcToolpath> Take();
    // A toolpath the manager refused comes back.
    void GiveBack(std::unique_ptr<mcToolpath> toolpath) { toolpath_ = std::move(toolpath); }
    const mcToolpath* Toolpath() const { return toolpath_.get(); }

private:
    std::unique_ptr<mcToolpath> toolpath_;
    bool previewShown_ = false;
};
