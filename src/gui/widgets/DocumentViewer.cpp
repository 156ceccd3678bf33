/*
 * Lays out a modal dialog from top to bottom as an optional picture, a read-only text and a close
 * button, and separately reads a file into the text such a dialog takes. read_document is static,
 * so a caller can load the text and deal with a failure before any window exists. The constructor
 * can fail too: it throws when the layout names a picture that doesn't load.
 */
#include "gui/widgets/DocumentViewer.h"

#include "logic/base/WholeFile.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A text area that asks for a size in characters and lines of its own font.
class SizedTextArea : public QPlainTextEdit {
public:
    SizedTextArea(int columns, int lines) : columns_(columns), lines_(lines) {}

    QSize sizeHint() const override
    {
        // The width counts digit zeros, so 80 columns hold exactly 80 characters only in a
        // fixed-pitch font. The scroll bar is added because it is always shown and would otherwise
        // eat into the columns.
        const QFontMetrics metrics(font());
        const int frame = 2 * frameWidth() + 8;
        return {metrics.horizontalAdvance(QLatin1Char('0')) * columns_ + frame +
                    verticalScrollBar()->sizeHint().width(),
                metrics.lineSpacing() * lines_ + frame};
    }

private:
    int columns_;
    int lines_;
};

} // namespace

DocumentViewer::DocumentViewer(QWidget* parent, const Layout& layout, const QString& text)
    : QDialog(parent), text_area_(new SizedTextArea(layout.columns, layout.lines))
{
    setWindowTitle(layout.title);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(layout.margin, layout.margin, layout.margin, 0);
    box->setSpacing(5);

    if (!layout.picture.isEmpty()) {
        const QPixmap pixmap(layout.picture);
        if (pixmap.isNull())
            throw std::runtime_error(
                QStringLiteral("%1: the picture cannot be read").arg(layout.picture).toStdString());
        picture_ = new QLabel;
        picture_->setPixmap(pixmap);
        box->addWidget(picture_, 0, Qt::AlignHCenter);
    }

    text_area_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_area_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_area_->setPlainText(text);
    text_area_->setReadOnly(true);
    text_area_->moveCursor(QTextCursor::Start);
    box->addWidget(text_area_, 1);

    auto* close = new QPushButton(tr("Закрыть"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    box->addWidget(close, 0, Qt::AlignHCenter);
    box->addSpacing(5);

    // A default QSize is invalid, which leaves the size to the layout and so to the text area's
    // columns and lines.
    if (layout.window_size.isValid())
        resize(layout.window_size);
    setModal(true);
}

QString DocumentViewer::read_document(const QString& path)
{
    const QByteArray bytes = read_whole_file(path);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs when its result is converted to QString here, so hasError tells something
    // only after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw std::runtime_error(QStringLiteral("%1: the text is not valid UTF-8").arg(path).toStdString());
    // The pairs go first: replacing single CRs first would turn each CR LF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
