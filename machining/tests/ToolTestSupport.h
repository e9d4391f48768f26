#pragma once
// Cutting values and archive helpers shared by the tool tests.

#include "machining/mcTool.h"
#include "machining/mcToolData.h"
#include "machining/mcVBitTool.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <QByteArray>

#include <memory>

// A complete set of cutting values, unnamed unless a name is given.
inline std::unique_ptr<mcToolData> MakeData(double diameter, bool inMM, const char* name = nullptr)
{
    auto data = std::make_unique<mcToolData>();
    data->ToolInMM = inMM;
    data->ToolDia = diameter;
    data->Stepdown = diameter / 4;
    data->Stepover = diameter / 2;
    data->ClearStepover = 0;
    data->FeedRate = 1000;
    data->PlungeRate = 300;
    data->RateUnits = 1;
    data->SpindleSpeed = 18000;
    data->ToolNumber = 3;
    if (name)
        data->SetName(QByteArray(name));
    return data;
}

// A millimetre V-bit with everyday cutting values.
inline std::unique_ptr<mcTool> MakeVBit(double angle, double diameter, const char* name = "V-Bit 60")
{
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = diameter;
    data.Stepdown = 2;
    data.Stepover = 0.5;
    data.FeedRate = 1000;
    data.PlungeRate = 300;
    data.RateUnits = 1;
    data.SpindleSpeed = 18000;
    data.ToolNumber = 6;
    data.SetName(QByteArray(name));
    return std::make_unique<mcVBitTool>(angle, data);
}

// The object record of the tool, as a tool database writes it.
inline QByteArray StoreObject(const CObject& object)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&object);
    }
    return file.Data();
}

// Reads one tool record; throws what the archive or the tool throws.
inline std::unique_ptr<mcTool> LoadTool(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::unique_ptr<mcTool> tool;
    ar >> tool;
    return tool;
}
