#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The modal box over the servo manager window while the firmware is flashed: the step,
// the tool's last line under it, a busy bar and "Отмена". Closing it asks to cancel, and
// is refused while cancel is not allowed.
class FlashProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit FlashProgressDialog(QWidget* parent);

    // A new step clears the tool's line: it belonged to the run before.
    void show_step(const QString& text, bool cancellable);
    void show_tool_line(const QString& line);
    void set_cancellable(bool cancellable);

    QString step_text() const;
    QString tool_line() const { return tool_line_; }
    bool cancellable() const;

signals:
    void cancel_requested();

public slots:
    // Escape and the title bar's close button end up here.
    void reject() override;

private:
    void elide_tool_line();

    QLabel* step_;
    QLabel* line_;
    QPushButton* cancel_;
    QString tool_line_;
};
