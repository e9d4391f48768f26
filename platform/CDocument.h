#pragma once
// The document of the document/view frame: a title, the path of the file it
// was read from or saved to, a modified flag, and the views that show it.
// A document does not own its views; a view registers itself when it is
// attached and unregisters when it goes, so the list never holds a view
// that no longer exists.
//
// The project document derives from it; the frame (the document template)
// makes the document, its view and the view's window, and calls
// OnNewDocument or OnOpenDocument.

#include "platform/Export.h"

#include <QString>

#include <vector>

class CDocument;

// What a document needs of a view: to be told that it changed and to be
// repainted.
class DZ_EXPORT CView {
public:
    virtual ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return document_; }
    // Registers the view with the document (nullptr detaches it).
    void AttachDocument(CDocument* document);

    // The document changed: the default repaints the whole view.
    virtual void OnUpdate() { InvalidateView(true); }
    // The document's title changed.
    virtual void OnTitleChanged(const QString& title) {}
    // Marks the whole view for repainting.
    virtual void InvalidateView(bool erase) = 0;

protected:
    CView() = default;

private:
    CDocument* document_ = nullptr;
};

class DZ_EXPORT CDocument {
public:
    CDocument() = default;
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // A new, empty document; false ends the creation.
    virtual bool OnNewDocument();
    // Reads the file into the new document; false ends the creation.
    virtual bool OnOpenDocument(const QString& path);

    const QString& GetTitle() const { return title_; }
    // Takes the title and tells the views.
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return pathName_; }
    // Takes the path; the title becomes its file name without extension.
    virtual void SetPathName(const QString& path);

    bool IsModified() const { return modified_; }
    virtual void SetModifiedFlag(bool modified) { modified_ = modified; }
    // True when the document may be closed (asking to save when modified);
    // the default: always.
    virtual bool SaveModified() { return true; }

    // The views, in the order they were attached.
    const std::vector<CView*>& GetViews() const { return views_; }
    CView* GetFirstView() const { return views_.empty() ? nullptr : views_.front(); }
    void UpdateAllViews();

private:
    friend class CView;
    void AddView(CView* view);
    void RemoveView(CView* view);

    QString title_;
    QString pathName_;
    bool modified_ = false;
    std::vector<CView*> views_;
};
