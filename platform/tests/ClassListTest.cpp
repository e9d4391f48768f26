// Every class the archive can create is one of the program's stored class
// names, spelled and derived as stored files expect.

#include "platform/ClassRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Stored class names with their registered base classes.
const std::map<std::string, std::string>& StoredClasses()
{
    static const std::map<std::string, std::string> classes = {
        {"veEntityGroup", "CObject"}, {"vdArcSpan", "vdSpan"}, {"vdBezierSpan", "vdSpan"},
        {"vdContour", "CObject"}, {"vdContourCarriage", "CObject"}, {"vdContourGroup", "CObject"},
        {"vdDrawableContourGroup", "k3dDrawable"}, {"vdLineSpan", "vdSpan"}, {"vdSpan", "CObject"},
        {"vdTabLineSpan", "vdLineSpan"}, {"rlfDrawableRelief", "k3dDrawable"}, {"utClassData", "CObject"},
        {"utCurveInterpolator", "CObject"}, {"utParameter", "CObject"}, {"utParameterList", "CObject"},
        {"utRandomValue", "CObject"}, {"mcBallNoseTool", "mcTool"}, {"mcCompositeToolpath", "mcToolpath"},
        {"mcContourGroupToolpath", "mcToolpath"}, {"mcDiamondDragTool", "mcVBitTool"},
        {"mcDrillingToolpath", "mcToolpath"}, {"mcDrillTool", "mcTool"}, {"mcEndMillTool", "mcTool"},
        {"mcEngravingTool", "mcTool"}, {"mcFormTool", "mcTool"}, {"mcMachineProperties", "CObject"},
        {"mcMaterialBlock", "CObject"}, {"mcProfileToolpath", "mcToolpath"},
        {"mcRadiusedEndMillTool", "mcTool"}, {"mcRadiusedEngravingTool", "mcTool"}, {"mcTool", "CObject"},
        {"mcToolData", "CObject"}, {"mcToolpath", "k3dDrawable"}, {"mcToolpathPosData", "CObject"},
        {"mcVBitTool", "mcTool"}, {"mcKerfexToolpath", "mcToolpath"}, {"vcCadBitmap", "vcCadObject"},
        {"vcCadContour", "vcCadObject"}, {"vcCadLayer", "CObject"}, {"vcCadLayerManager", "CObject"},
        {"vcCadMarker", "vcCadObject"}, {"vcCadObject", "CObject"}, {"vcCadObjectGroup", "vcCadObject"},
        {"vcCadObjectList", "CObject"}, {"vcCadPolyline", "vcCadContour"},
        {"vcCadToolpathOutline", "vcCadObjectGroup"}, {"vcCadToolpathPreview", "vcCadObject"},
        {"vcGuideLine", "CObject"}, {"vcGuideLineManager", "CObject"}, {"vcSnapGrid", "CObject"},
        {"vcToolpathTab", "vdContourCarriage"}, {"vrRasterSpan", "vdLineSpan"}, {"txtArcText", "CObject"},
        {"txtBaseCurve", "CObject"}, {"txtBlock", "vcCadObject"}, {"txtChar", "CObject"},
        {"txtConstraints", "CObject"}, {"txtKerningPairs", "CObject"}, {"txtLine", "CObject"},
        {"txtVariable", "CObject"}, {"txtVariableList", "CObject"}, {"txtKorvaneChar", "CObject"},
        {"txtWord", "CObject"}, {"plTextData", "CObject"}, {"plTextLine", "CObject"},
    };
    return classes;
}

TEST(StoredClassList, HasSixtyFiveNames)
{
    EXPECT_EQ(StoredClasses().size(), 65u);
}

TEST(StoredClassList, EveryRegisteredClassIsAStoredNameWithItsBase)
{
    for (const CRuntimeClass* cls : ClassRegistry::Instance().Classes()) {
        const std::string name = cls->className;
        if (name.rfind("ts", 0) == 0)
            continue;  // classes of the test programs
        const auto stored = StoredClasses().find(name);
        ASSERT_NE(stored, StoredClasses().end()) << name << " is not a stored class name";
        ASSERT_NE(cls->baseClass, nullptr);
        EXPECT_EQ(std::string(cls->baseClass->className), stored->second) << name;
        EXPECT_EQ(cls->schema, 1) << name;
    }
}

// Every stored name has a class that reads it: a file holding an object of
// a name nobody registers could not be opened.
TEST(StoredClassList, EveryStoredNameIsRegistered)
{
    for (const auto& [name, base] : StoredClasses())
        EXPECT_NE(ClassRegistry::Instance().Find(name), nullptr) << name << " is registered by no class";
}

// The model library registers its classes when it is loaded; the drawing
// model's nine must be among them.
TEST(StoredClassList, DrawingModelClassesAreRegistered)
{
    for (const char* name : {"vcCadObject", "vcCadContour", "vcCadPolyline", "vcToolpathTab", "vcCadObjectList",
                             "vcCadObjectGroup", "vcCadLayer", "vcCadLayerManager", "veEntityGroup"}) {
        const CRuntimeClass* cls = ClassRegistry::Instance().Find(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->schema, 1) << name;
    }
}

} // namespace
