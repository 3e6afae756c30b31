#pragma once

// What a program document tells the views that show it. A view of the
// document implements it; the document knows its views only by it, so the
// views can stand above the document.
class IDocumentView {
public:
    // The document's title changed.
    virtual void OnTitleChanged() = 0;
    // The document closes: the view's window closes and takes the view
    // along, so the view may be gone when this returns.
    virtual void OnDocumentClosed() = 0;

protected:
    ~IDocumentView() = default;
};
