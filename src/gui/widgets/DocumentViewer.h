#pragma once

#include <QDialog>
#include <QSize>

class QLabel;
class QPlainTextEdit;

// A modal window that shows one text file whole, read-only, with a close button, and a
// picture above the text when it has one.
class DocumentViewer : public QDialog {
    Q_OBJECT

public:
    struct Layout {
        QString title;
        QSize window_size; // invalid: the window fits its content
        int columns = 80;
        int lines = 20;
        int margin = 0;
        QString picture; // a picture's path, or empty for none
    };

    DocumentViewer(QWidget* parent, const Layout& layout, const QString& text);

    // The file's whole text as UTF-8, with CR LF and CR read as line breaks.
    static QString read_document(const QString& path);

    QPlainTextEdit* text_area() const { return text_area_; }
    QLabel* picture() const { return picture_; }

private:
    QPlainTextEdit* text_area_;
    QLabel* picture_ = nullptr;
};
