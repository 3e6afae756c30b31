#pragma once
#include <QDialog>
#include <QPixmap>

#include "Types.h"

class QLabel;

// The splash window shown while the program starts: the splash picture at
// the top left of the screen, exactly its size.
class CSplushWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSplushWindow(QWidget* parent = nullptr);

    // 0 when created; the window keeps its template size when the picture
    // cannot be had.
    int OnCreate();
    const QPixmap& GetBitmap() const { return m_bitmap; }

    // The splash picture; a null pixmap when it cannot be made.
    static QPixmap LoadBitmap(UINT id);

private:
    QPixmap m_bitmap;
    QLabel* m_picture = nullptr;
};
