/*
 * Answers the toolpath model's requests on the project document that is open at the moment of the
 * call. No document pointer is kept between calls, so a project may open or close freely. Register
 * puts this host in front of an earlier one, and Frame hands main-frame requests on to that
 * earlier host until Unregister drops it.
 */
#include "app/DocumentToolpathHost.h"

#include "project/KorvaneCadDoc.h"
#include "project/KorvaneDocumentHost.h"

using namespace dz::machining;
using namespace dz::project;

DocumentToolpathHost::~DocumentToolpathHost()
{
    Unregister();
}

void DocumentToolpathHost::Register()
{
    // A second registration would get this object back as its own predecessor, and Frame would
    // then forward to itself without end.
    if (registered_)
        return;
    previous_ = SetToolpathHost(this);
    registered_ = true;
}

void DocumentToolpathHost::Unregister()
{
    if (!registered_)
        return;
    registered_ = false;
    if (&ToolpathHost() == this)
        SetToolpathHost(previous_);
    previous_ = nullptr;
}

mcToolpathHost& DocumentToolpathHost::Frame() const
{
    // A function static, so the reference handed out stays valid after the return.
    static mcToolpathHost none;
    return previous_ != nullptr ? *previous_ : none;
}

bool DocumentToolpathHost::HasDocument() const
{
    return GetCadDocument() != nullptr;
}

void DocumentToolpathHost::SetDocumentModified()
{
    if (KorvaneCadDoc* document = GetCadDocument())
        document->SetModifiedFlag(true);
}

void DocumentToolpathHost::SelectEntityGroup(const veEntityGroup& group)
{
    if (KorvaneCadDoc* document = GetCadDocument())
        document->SelectEntityGroup(&group);
}

void DocumentToolpathHost::SetSelectToolMode(int mode)
{
    if (KorvaneCadDoc* document = GetCadDocument())
        document->SetSelectToolMode(mode, 0);
}

void DocumentToolpathHost::RefreshDrawingToolbox()
{
    // The refresh belongs to the document host, so the open project is only tested for here.
    if (GetCadDocument() != nullptr)
        documents_.RefreshDrawingToolbox();
}

void DocumentToolpathHost::RedrawView()
{
    if (KorvaneCadDoc* document = GetCadDocument())
        document->RedrawView();
}

bool DocumentToolpathHost::HasToolpathPreview(const GUID& toolpathId) const
{
    const KorvaneCadDoc* document = GetCadDocument();
    return document != nullptr && document->FindToolpathPreview(toolpathId) != nullptr;
}

std::optional<GUID> DocumentToolpathHost::DuplicateToolpathOutline(const GUID& member)
{
    KorvaneCadDoc* document = GetCadDocument();
    return document != nullptr ? document->DuplicateToolpathOutline(member) : std::nullopt;
}

void DocumentToolpathHost::AddToolpathIdToOutline(const GUID& outline, const GUID& toolpathId)
{
    if (KorvaneCadDoc* document = GetCadDocument())
        document->AddToolpathIdToOutline(outline, toolpathId);
}
