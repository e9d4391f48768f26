/*
 * Keeps the link between a document and its views the same on both sides: AttachDocument changes
 * the view's pointer and the document's list together. Title changes and updates then go to the
 * views in list order.
 */
#include "platform/CDocument.h"

#include <QFileInfo>

#include <algorithm>

CView::~CView()
{
    AttachDocument(nullptr);
}

void CView::AttachDocument(CDocument* document)
{
    if (document_ == document)
        return;
    if (document_ != nullptr)
        document_->RemoveView(this);
    document_ = document;
    if (document_ != nullptr)
        document_->AddView(this);
}

// Loops over a copy, since each detaching erases from views_.
CDocument::~CDocument()
{
    // Views outlive a document only while it is being torn down: they must
    // not call back into it.
    for (CView* view : std::vector<CView*>(views_))
        view->AttachDocument(nullptr);
}

bool CDocument::OnNewDocument()
{
    pathName_.clear();
    modified_ = false;
    return true;
}

bool CDocument::OnOpenDocument(const QString&)
{
    return false;
}

void CDocument::SetTitle(const QString& title)
{
    title_ = title;
    // Runs over the list itself, so a view must not attach or detach in this call.
    for (CView* view : views_)
        view->OnTitleChanged(title);
}

void CDocument::SetPathName(const QString& path)
{
    // Set before the title, so views told of the title already find the new path.
    pathName_ = path;
    SetTitle(QFileInfo(path).completeBaseName());
}

void CDocument::UpdateAllViews()
{
    for (CView* view : views_)
        view->OnUpdate();
}

void CDocument::AddView(CView* view)
{
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}
